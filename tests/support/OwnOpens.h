#pragma once

#include <QString>

namespace zelttest {

/// Counts the openings of one file by this process, the client, and by no other: a grep over the
/// temporary folder reads the file too, and is none of the client's. The test programs define the
/// C library's opening calls (open, openat, fopen and their kin), which Qt and every library they
/// load call, look at what each opened and hand over to the C library's own; no privilege and no
/// kernel watch is needed, so it counts alike in a container that refuses both. A file is the
/// same file by its device and inode, under whatever name it was opened.
class OwnOpens
{
public:
    /// Counts from now on the openings of the file at \a path, which exists.
    explicit OwnOpens(const QString& path);
    ~OwnOpens();
    OwnOpens(const OwnOpens&) = delete;
    OwnOpens& operator=(const OwnOpens&) = delete;

    /// Empty while counting, else why this does not count: the file is not there, or too many
    /// files are counted at once.
    QString error() const { return failure; }
    /// Openings of the file by this process since the count began.
    int count() const;

private:
    int slot = -1;
    QString failure;
};

} // namespace zelttest
