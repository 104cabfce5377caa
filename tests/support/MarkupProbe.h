#pragma once

#include "OwnOpens.h"
#include "ScreenGrab.h"

#include <QByteArray>
#include <QQuickStyle>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

class QQmlEngine;
class QQuickWindow;
class QTcpServer;
class QTcpSocket;

namespace zelttest {

/// Names from outside that Qt's automatic text format takes for markup, and the means to see
/// what a screen made of them: one styled bold and red, one naming a picture file of the probe's
/// own, one naming a picture on a loopback listener of the probe's own. A screen that shows them
/// as they are lays out every character, reads no file and sends nothing.
class MarkupProbe
{
public:
    enum class Kind { Styled, FileImage, WebImage };

    MarkupProbe();
    ~MarkupProbe();
    MarkupProbe(const MarkupProbe&) = delete;
    MarkupProbe& operator=(const MarkupProbe&) = delete;

    /// Empty when the picture and the listener are up, else what failed.
    QString error() const { return failure; }
    /// Empty when the picture's openings are counted, else why not: a case of the picture file
    /// can then not be judged (the other cases can).
    QString fileError() const { return failure.isEmpty() ? fileFailure : failure; }

    /// The picture on the listener and the picture file that the names name.
    QString webPicture() const;
    QString filePicture() const;

    /// The name of \a kind: "<b>Big</b><font color='red'>Red</font>",
    /// "<img src='file:///…/probe.png' width='40' height='40'>X" or
    /// "<img src='http://127.0.0.1:<port>/probe.png'>Name".
    QString name(Kind kind) const;

    /// The text items of every window (each text item of their controls included) whose text
    /// holds \a name, described as "<item class> '<text>': <what is wrong>" for each that does
    /// not show it as plain text or does not lay out every character of it. Judged once each
    /// such item is complete (within a bound): a view that makes its rows over several frames
    /// sets a row's text before the row is complete and lays the text out.
    static QStringList notPlain(const QString& name);
    /// How many text items of every window hold \a name.
    static int holders(const QString& name);
    /// \a name with each "/" a division slash: as a name that holds no "/" (a file's, an image's)
    /// can take it.
    static QString withoutSlashes(const QString& name)
    {
        return QString(name).replace(QLatin1Char('/'), QChar(0x2215));
    }
    /// \a text once a text item of the windows holds it, or an empty text after \a limitMs.
    static QString shownOnce(const QString& text, int limitMs = 5000);

    /// What the names made the program load: "GET <path> received" for each request that
    /// reached the listener, and "<file> opened" for each opening of the picture file by this
    /// process, the client, since the last call (another process's read of it is none of the
    /// client's); where the openings are not counted, why not.
    /// Pictures that \a engine loads itself, one after the other, bound the wait: once the
    /// second is in, everything asked before it has been asked.
    QStringList loads(QQmlEngine& engine, QQuickWindow& window);

    /// "styled", "fileImage" or "webImage": the kind in a test's name.
    static const char* kindName(Kind kind);

private:
    void accept();
    /// Waits until \a path was asked for; false after the limit.
    bool waitFor(const QString& path);
    void fileUses(QStringList& found);

    QTemporaryDir dir;
    QString picture;
    QByteArray png;
    std::unique_ptr<OwnOpens> opens;
    /// Openings already told.
    int counted = 0;
    std::unique_ptr<QTcpServer> server;
    std::vector<QTcpSocket*> open;
    QStringList requests;
    int sentinels = 0;
    QString failure;
    QString fileFailure;
};

/// The kind by its name in test reports.
inline void PrintTo(MarkupProbe::Kind kind, std::ostream* os)
{
    *os << MarkupProbe::kindName(kind);
}

/// A case of a table of screens and names: the screen's row and the name's kind.
using MarkupCase = std::tuple<int, MarkupProbe::Kind>;

/// Every row of a table of \a rows screens with every kind of name.
inline auto markupCases(int rows)
{
    return ::testing::Combine(
        ::testing::Range(0, rows),
        ::testing::Values(MarkupProbe::Kind::Styled, MarkupProbe::Kind::FileImage, MarkupProbe::Kind::WebImage));
}

/// A row of a table of screens: its name in the test's name, and how \a Test shows the screen as
/// the operator reaches it, returning the text the screen is to show once an item shows it, or an
/// empty text.
template<typename Test>
struct MarkupScreen
{
    const char* name;
    std::function<QString(Test&)> show;
};

/// The program's own style of controls, whose labels hold the texts: chosen before the first
/// document of the process that imports the controls, so before the screen test's own objects.
struct ProgramStyle
{
    ProgramStyle() { qputenv("QT_QUICK_CONTROLS_STYLE", "Material"); }
};

/// A screen test \a Base over a table of screens and names, in the program's style: the probe and
/// the case's name.
template<typename Base>
class MarkupNames : private ProgramStyle, public Base, public ::testing::WithParamInterface<MarkupCase>
{
protected:
    /// Shows the case's screen of \a screens as the operator reaches it, grabs \a window into
    /// <build>/test-artefacts/\a suite/markup_<screen>_<kind>.png, and checks that every text item
    /// that holds what the screen shows shows it as it is, and that nothing was read or asked for.
    template<typename Test>
    void checkCase(const std::vector<MarkupScreen<Test>>& screens, QQmlEngine& engine,
                   const std::function<QQuickWindow*()>& window, const char* suite)
    {
        // As text, so that a failure shows whole (a QString prints as a list of its first
        // characters).
        ASSERT_EQ(probe.error().toStdString(), "");
        if (std::get<1>(GetParam()) == MarkupProbe::Kind::FileImage) {
            ASSERT_EQ(probe.fileError().toStdString(), "");
        }
        const MarkupScreen<Test>& screen = screens.at(std::get<0>(GetParam()));
        const QString shown = screen.show(static_cast<Test&>(*this));
        ASSERT_FALSE(shown.isEmpty()) << "the screen shows no " << markup.toStdString();
        QQuickWindow* shownIn = window();
        ASSERT_TRUE(shownIn);
        EXPECT_EQ(QQuickStyle::name(), "Material");
        const QString grab = QStringLiteral("markup_%1_%2")
                                 .arg(QString::fromLatin1(screen.name),
                                      QString::fromLatin1(MarkupProbe::kindName(std::get<1>(GetParam()))));
        EXPECT_FALSE(grabWindowScreen(*shownIn, QString::fromLatin1(suite), grab).isEmpty());
        EXPECT_EQ(MarkupProbe::notPlain(shown).join('\n').toStdString(), "");
        EXPECT_EQ(probe.loads(engine, *shownIn).join('\n').toStdString(), "");
    }

    MarkupProbe probe;
    const QString markup = probe.name(std::get<1>(GetParam()));
};

/// "<screen>_<kind>", a case's name in the test's name.
template<typename Screens>
std::string markupCaseName(const Screens& screens, const MarkupCase& param)
{
    return std::string(screens.at(std::get<0>(param)).name) + "_" + MarkupProbe::kindName(std::get<1>(param));
}

} // namespace zelttest
