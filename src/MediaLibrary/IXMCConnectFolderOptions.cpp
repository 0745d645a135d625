/*
 * Lets the user choose what a connected folder shows, and keeps that choice in the preferences.
 * The constructor builds the controls, fills them from the stored values and then sets which of
 * them are enabled. Changes stay in the controls until store() is called. One number serves as the
 * media type's tag, the row in the pop-up and the stored value, so the order of the two tables
 * below ties all three together.
 */
#include "MediaLibrary/IXMCConnectFolderOptions.h"

#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

// These names are the keys of the stored values; under a changed name, choices stored earlier are
// no longer found.
const QString IXMCConnectFolderOptions::UseCustomFilterKey = QStringLiteral("IXMCUserConnectFolderUseCustomFilter");
const QString IXMCConnectFolderOptions::FilterKey = QStringLiteral("IXMCUserConnectFolderFilter");
const QString IXMCConnectFolderOptions::RecursiveKey = QStringLiteral("IXMCUserConnectFolderRecursive");
const QString IXMCConnectFolderOptions::FilterExtensionsKey = QStringLiteral("IXMCUserConnectFolderFilterExtensions");

namespace {

// The two tables run in parallel: entry 2 is "VIDEO" here and "Movies" in the pop-up. A new type
// goes at the same place in both, and CustomTag must stay equal to their length.
const char* const MediaTypes[] = {"IMAGE", "SOUND", "VIDEO", "FLASH", "TEXT"};
const char* const MediaNames[] = {"Images", "Sounds", "Movies", "Flash", "Text"};

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

}  // namespace

QString IXMCConnectFolderOptions::mediaTypeForTag(int tag)
{
    // Both ends are checked, so -1 and 5 give "OTHER" while 4 still gives "TEXT".
    if (tag >= 0 && tag < int(std::size(MediaTypes))) return QLatin1String(MediaTypes[tag]);
    return QStringLiteral("OTHER");
}

int IXMCConnectFolderOptions::tagForMediaType(const QString& type)
{
    // "OTHER" is not in the table and needs its own case to survive the way to a tag and back. The
    // comparison minds case: "image" is unknown and gives 0.
    if (type == QLatin1String("OTHER")) return CustomTag;
    for (int tag = 0; tag < int(std::size(MediaTypes)); ++tag)
        if (type == QLatin1String(MediaTypes[tag])) return tag;
    return 0;
}

void IXMCConnectFolderOptions::registerDefaults()
{
    // A value already present is left alone. The 0 reads back as an unchecked box for the first
    // key and as the first row for the second.
    for (const QString& key : {UseCustomFilterKey, FilterKey})
        if (!IXPreferences::value(key).isValid()) IXPreferences::setValue(key, 0);
}

IXMCConnectFolderOptions::IXMCConnectFolderOptions(QWidget* parent)
    : QWidget(parent)
    , m_custom(new QCheckBox(localized("Custom filter:"), this))
    , m_filter(new QComboBox(this))
    , m_extensions(new QLineEdit(this))
    , m_recursive(new QCheckBox(localized("Include sub-folders"), this))
{
    for (const char* name : MediaNames) m_filter->addItem(localized(name));
    m_extensions->setPlaceholderText(QStringLiteral("*.png *.jpg"));
    auto* layout = new QFormLayout(this);
    layout->addRow(localized("Show:"), m_filter);
    layout->addRow(m_custom, m_extensions);
    layout->addRow(QString(), m_recursive);
    // Just one of the pop-up and the extensions field is enabled at a time.
    PLExceptionBoundary::connect(m_custom, &QCheckBox::toggled, this, [this](bool on) {
        m_filter->setEnabled(!on);
        m_extensions->setEnabled(on);
    });
    setUseCustomFilter(IXPreferences::value(UseCustomFilterKey).toBool());
    setFilterTag(IXPreferences::value(FilterKey).toInt());
    setFilterExtensions(IXPreferences::value(FilterExtensionsKey).toString());
    setRecursive(IXPreferences::value(RecursiveKey).toBool());
    // A check box reports only a change of state. When the stored choice is off,
    // setUseCustomFilter() changes nothing and the handler above does not run, so the enabled
    // states are set here as well.
    m_filter->setEnabled(!useCustomFilter());
    m_extensions->setEnabled(useCustomFilter());
}

bool IXMCConnectFolderOptions::useCustomFilter() const
{
    return m_custom->isChecked();
}

int IXMCConnectFolderOptions::filterTag() const
{
    // The row is the tag, as rows were added in table order. It does not turn into CustomTag when
    // the custom filter is on; ask useCustomFilter() for that.
    return m_filter->currentIndex();
}

QString IXMCConnectFolderOptions::filterExtensions() const
{
    return m_extensions->text();
}

bool IXMCConnectFolderOptions::recursive() const
{
    return m_recursive->isChecked();
}

void IXMCConnectFolderOptions::setUseCustomFilter(bool on)
{
    m_custom->setChecked(on);
}

void IXMCConnectFolderOptions::setFilterTag(int tag)
{
    // A stored number without a row, such as -1 or CustomTag, falls back to the first row.
    m_filter->setCurrentIndex(tag >= 0 && tag < m_filter->count() ? tag : 0);
}

void IXMCConnectFolderOptions::setFilterExtensions(const QString& text)
{
    m_extensions->setText(text);
}

void IXMCConnectFolderOptions::setRecursive(bool on)
{
    m_recursive->setChecked(on);
}

void IXMCConnectFolderOptions::store() const
{
    IXPreferences::setValue(UseCustomFilterKey, useCustomFilter());
    IXPreferences::setValue(FilterKey, filterTag());
    IXPreferences::setValue(RecursiveKey, recursive());
    // Written only when the text differs. An absent value reads as empty text, so an empty field
    // does not create the key.
    if (filterExtensions() != IXPreferences::value(FilterExtensionsKey).toString())
        IXPreferences::setValue(FilterExtensionsKey, filterExtensions());
}
