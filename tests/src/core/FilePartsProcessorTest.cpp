#include <core/FilePartsProcessor.h>

#include <TestSupport.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using orvexcore::FilePartsProcessor;

namespace {

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

TEST(FilePartsProcessor, AssemblesPartsInPlaceAtTheirOffsets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    FilePartsProcessor processor;
    EXPECT_TRUE(processor.fileReceived()) << "idle";
    EXPECT_TRUE(processor.fileChecksum().isEmpty()) << "no file: no digest, not the digest of nothing";

    processor.initFile(path, 3, 10);
    EXPECT_EQ(zelttest::readFile(path), QByteArray(10, '\0'));
    EXPECT_FALSE(processor.fileReceived());
    EXPECT_TRUE(processor.lastUpdated().isValid());
    EXPECT_EQ(processor.fileChecksum(), md5(QByteArray(10, '\0')));

    QString error;
    EXPECT_TRUE(processor.processFilePart("yz", 2, 8, error));
    EXPECT_TRUE(processor.processFilePart("abcd", 0, 0, error));
    EXPECT_FALSE(processor.fileReceived());
    EXPECT_TRUE(processor.processFilePart("efgh", 1, 4, error));
    EXPECT_TRUE(processor.fileReceived());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(zelttest::readFile(path), QByteArray("abcdefghyz"));
    EXPECT_EQ(processor.fileChecksum(), md5("abcdefghyz"));

    EXPECT_TRUE(processor.processFilePart("!!", 2, 12, error)) << "past the end extends the file";
    EXPECT_EQ(zelttest::readFile(path).size(), 14);
    EXPECT_TRUE(processor.processFilePart(QByteArray(), 1, 0, error)) << "an empty part";

    processor.clear(false);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(processor.fileName().isEmpty());
    EXPECT_FALSE(processor.lastUpdated().isValid());

    zelttest::writeFile(path, QByteArray(100, 'x'));
    processor.initFile(path, 0, 10);
    EXPECT_EQ(zelttest::readFile(path), QByteArray(10, '\0')) << "earlier content is gone";
    EXPECT_TRUE(processor.fileReceived()) << "no parts";
}

TEST(FilePartsProcessor, FailuresNameTheirCauseAndLeavePartsUnmarked)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/info.tar";
    FilePartsProcessor processor;
    processor.initFile(path, 3, 10);
    QString error;

    EXPECT_FALSE(processor.processFilePart("ab", 3, 0, error));
    EXPECT_EQ(error, "Index of file part (3) exceeds parts count (3)");

    // Seeking to a position a 64-bit signed offset cannot hold fails.
    EXPECT_FALSE(processor.processFilePart("ab", 0, std::uint64_t(1) << 63, error));
    EXPECT_TRUE(error.startsWith("Cannot seek to position 9223372036854775808 within file: ")) << error.toStdString();

    QFile::remove(path);
    EXPECT_TRUE(processor.processFilePart("ab", 0, 4, error)) << "a deleted file is created anew";
    EXPECT_EQ(zelttest::readFile(path), QByteArray("\0\0\0\0ab", 6));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(processor.processFilePart("cd", 1, 0, error));
    EXPECT_EQ(error, "Failed to open file " + path);
    EXPECT_FALSE(processor.fileReceived()) << "parts 1 and 2 were never written";

    FilePartsProcessor missing;
    EXPECT_THROW(missing.initFile(dir.filePath("missing/x"), 1, 1), std::filesystem::filesystem_error);
    EXPECT_EQ(missing.fileName(), dir.filePath("missing/x"));
}

TEST(FilePartsProcessor, DestructionDeletesOnlyAFileStillNamed)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept");
    const QString dropped = dir.filePath("dropped");
    {
        FilePartsProcessor processor;
        processor.initFile(kept, 1, 4);
        processor.clear(false);
    }
    EXPECT_TRUE(QFile::exists(kept));
    {
        FilePartsProcessor processor;
        processor.initFile(dropped, 1, 4);
    }
    EXPECT_FALSE(QFile::exists(dropped));
    // A file that cannot be deleted must not end the program from a destructor.
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    {
        FilePartsProcessor processor;
        processor.initFile(locked + "/f", 1, 4);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
