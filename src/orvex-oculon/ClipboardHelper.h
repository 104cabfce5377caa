#pragma once

#include <QObject>
#include <QString>

class QClipboard;

/// The text of the system clipboard as a QML property.
class ClipboardHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ getDataText WRITE setDataText NOTIFY dataChanged)

public:
    ClipboardHelper(QClipboard* clipboard, QObject* parent);

    QString getDataText() const;
    /// A null string is ignored; an empty one empties the clipboard's text.
    void setDataText(const QString& text);

signals:
    void dataChanged();

private:
    QClipboard* m_clipboard;
};
