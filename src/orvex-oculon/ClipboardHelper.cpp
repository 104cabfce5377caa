#include "ClipboardHelper.h"

#include <QClipboard>

ClipboardHelper::ClipboardHelper(QClipboard* clipboard, QObject* parent)
    : QObject(parent)
    , m_clipboard(clipboard)
{
    connect(m_clipboard, &QClipboard::dataChanged, this, &ClipboardHelper::dataChanged);
}

QString ClipboardHelper::getDataText() const
{
    return m_clipboard->text(QClipboard::Clipboard);
}

void ClipboardHelper::setDataText(const QString& text)
{
    if (text.isNull())
        return;
    m_clipboard->setText(text, QClipboard::Clipboard);
}
