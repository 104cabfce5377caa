#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace zelttest::refusals {

/// What the program's C++ sources tell about the requests that QML can send to device services.
///
/// A request is sent by a member of a device service client: a class whose sources name a device
/// service route ("device/...", "radar/...", "camera/...") and whose member posts it. A member of
/// any class sends when its body calls a member that sends: one of its own class by name, or any
/// class's by a call through an object ("x->name(", "x.name("), a member pointer ("&C::name") or
/// by name through the meta-object ("\"name\""); through a data member, or a local that holds one
/// ("auto control = m_control.lock();"), of a declared class, the member of that class or of one
/// derived from it. Reads (GET routes) change nothing on a device and
/// do not count. QML reaches a member that sends through a property's WRITE accessor, an
/// invokable method or a public slot of a QObject class.
struct SendFacts
{
    /// QML-facing class -> its members that QML reaches and that send: property names (written)
    /// and method names (called).
    QMap<QString, QSet<QString>> writes;
    QMap<QString, QSet<QString>> calls;
    /// QML-facing class -> its members that QML reaches and that do not send.
    QMap<QString, QSet<QString>> quietMembers;
    /// The classes whose objects QML gets from another object (a property's type, an invokable's
    /// result) rather than by a context property's name.
    QSet<QString> handedOut;
    /// Property name -> the classes of the objects that properties of that name hand out.
    QMap<QString, QSet<QString>> handingProperties;
    /// Context property name -> the class start-up publishes under it, where the sources tell.
    QMap<QString, QString> contextClasses;
    /// Context properties whose class the sources do not tell.
    QSet<QString> unknownContext;
    /// "Class::member" -> the member it calls that sends, down to the post: why it sends.
    QMap<QString, QString> because;

    /// Reads every header and source file under \a sourceDir.
    static SendFacts read(const QString& sourceDir);
    /// The chain of calls from \a member ("Class::name") down to a post.
    QString chain(const QString& member) const;
};

/// One way a settings page reaches a document that sends to devices with nothing on the way that
/// reports a refusal.
struct Unreported
{
    QStringList path; ///< the page first, the sending document last
    QString send;     ///< "settings/AlarmContent.qml:49 alarmSettingsHelper.mediumThreshold = (AlarmSettingsHelper)"
};

/// The settings pages of a tree of QML documents and what each sends to device services.
///
/// The pages are the documents that a settings window's navigation map (a script of the tree that
/// names documents by their resource URL) loads. A page includes every document it opens: a
/// document it names by resource URL (a dialog, a wizard, a tab) or whose type it instantiates,
/// and so on down. A document sends when it writes a property or calls a method that sends
/// (SendFacts), on a context property of that class, or, through any other object, on a member
/// that sends in some class. A document reports refusals when it holds an operation result dialog
/// and passes it the device helper's operationResultReceived results.
///
/// The rule: on every way from a page down to a document that sends, some document (the page,
/// the sender or one between) reports refusals, so that a device's refusal of what the operator
/// asked reaches the operator while the page or what it opened is shown.
class RefusalScan
{
public:
    /// \a documents maps a path relative to the tree's root ("settings/AlarmContent.qml") to its
    /// text; scripts (".js") are read for the navigation maps.
    RefusalScan(const QMap<QString, QString>& documents, const SendFacts& facts);

    QStringList pages() const { return m_pages; }
    /// Document -> what it sends, one line each.
    QMap<QString, QStringList> senders() const { return m_sends; }
    QSet<QString> reporters() const { return m_reporters; }
    /// Document -> the documents it opens.
    QMap<QString, QSet<QString>> opens() const { return m_opens; }
    std::vector<Unreported> unreported() const;

    /// Document -> how it guards the results it passes to its operation result dialog by the
    /// window's focus or the document's visibility, as written ("if (root.activeFocusItem)"): a
    /// condition in its handler of the device helper's results or in a function of the document
    /// that the handler calls (activeFocusItem, activeFocus, active, visible), an "enabled"
    /// binding of the Connections that holds the handler on such a word, or a "visible" or
    /// "enabled" binding of the dialog itself on one.
    QMap<QString, QString> guards() const { return m_guards; }
    /// What such a guard lets drop: every send of the guarded document and of what it opens, down
    /// to documents that report refusals unguarded themselves. The operator may leave the window
    /// or the page before a device answers, and the refusal of what was sent is then not shown.
    /// The path runs from the guarded document to the sender.
    std::vector<Unreported> droppedByGuards() const;

private:
    QMap<QString, QString> m_documents;
    QStringList m_pages;
    QMap<QString, QStringList> m_sends;
    QSet<QString> m_reporters;
    QMap<QString, QString> m_guards;
    QMap<QString, QSet<QString>> m_opens;
};

/// The text of \a source without its comments, strings kept, line breaks kept.
QString withoutComments(const QString& source);

} // namespace zelttest::refusals
