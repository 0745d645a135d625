#include "WindowsProject/Model/IXWINIconView.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

#include <algorithm>

namespace {

// "dir\\name.ext" becomes "dir\\name"; a dot before the last separator is no extension.
QString withoutExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return dot > separator + 1 ? path.left(dot) : path;
}

}  // namespace

bool IXWINIconView::loadFromStorage(IXBasePersistentStorage& storage)
{
    // "a.ico;;b.bmp;": every non-empty piece, without its extension, upper-cased.
    m_icons.clear();
    const QString text = storage.loadStringWithPropertyName(QStringLiteral("Icons")).value_or(QString());
    for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_icons.append(withoutExtension(piece).toUpper());
    storage.loadWinSize(m_iconSize, QStringLiteral("IconSize"));
    return IXWINNodeView::loadFromStorage(storage);
}
