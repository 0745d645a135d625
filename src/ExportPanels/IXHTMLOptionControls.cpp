/*
 * Builds one editor widget per entry of a static option table and moves values between those
 * widgets and the template-options facade. The constructor turns each table row into a control on
 * its group's page and files it under its key. User edits, the colour well, the font panel and the
 * picture browser all end in set(), the one place that writes to the facade. In the other
 * direction, reload() and reloadKey() read the facade and fill the widgets while m_reloading
 * blocks set(), so showing a value never writes it back. Passing a facade to setOptions()
 * refreshes nothing by itself: reload() must follow before the controls show its values.
 */
#include "ExportPanels/IXHTMLOptionControls.h"

#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLValueTransformer.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"

#include <algorithm>

#include <QCheckBox>
#include <QImage>
#include <QScopedValueRollback>
#include <QVariantMap>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

using Kind = IXHTMLTemplateOptions::Kind;

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// The text shown on a font button. If no transformer is registered under that name, the bare
// family name is used.
QString fontText(const QFont& font)
{
    const auto transformer = PLValueTransformer::valueTransformerForName(UTFontAttributesToStringTransformer::Name);
    return transformer ? transformer->transformedValue(font).toString() : font.family();
}

}  // namespace

// The order of the rows is the order of the controls on a page. The group number must be below
// GroupCount, since the constructor uses it unchecked as an index into the pages and forms. A key
// may stand here only once: a second row would replace the first control in m_controls, and
// reloads would no longer reach that one.
const std::vector<IXHTMLOptionControls::Row>& IXHTMLOptionControls::rows()
{
    namespace Key = IXHTMLTemplateOption;
    static const std::vector<Row> table {
        {0, Key::IncludeHomeButton, "Home button"},
        {0, Key::IncludeSiteMapButton, "Site map button"},
        {0, Key::IncludeYouAreHereButton, "\"You are here\" trail"},
        {0, Key::SiteMetadataDescription, "Site description:"},
        {0, Key::SiteMetadataKeywords, "Keywords:"},
        {1, Key::TopBarTitleFont, "Title font:"},
        {1, Key::TopBarTitleColor, "Title colour:"},
        {1, Key::TopBarSameTitleOnAllPages, "Same title on every page"},
        {1, Key::TopBarContentOfTheSameTitleOnAllPages, "Title:"},
        {2, Key::TopBarBackgroundColor, "Background colour:"},
        {2, Key::TopBarUseBackgroundImage, "Background picture"},
        {2, Key::TopBarBackgroundImagePath, "Picture:"},
        {3, Key::TopBarLinksTextColorNormal, "Links:"},
        {3, Key::TopBarLinksTextColorHovered, "Links under the pointer:"},
        {3, Key::TopBarLinksTextColorPressed, "Links pressed:"},
        {3, Key::TopBarLinksMakeAllLinksSameWidth, "All links equally wide"},
        {4, Key::SideBarBackgroundColor, "Background colour:"},
        {4, Key::SideBarUseBackgroundImage, "Background picture"},
        {4, Key::SideBarBackgroundImagePath, "Picture:"},
        {5, Key::SideBarLinksColorNormal, "Links:"},
        {5, Key::SideBarLinksColorHovered, "Links under the pointer:"},
        {5, Key::SideBarLinksColorPressed, "Links pressed:"},
        {6, Key::SideBarLevelListNumberOfLevels, "Levels:"},
        {6, Key::SideBarLevelListFont, "Font:"},
        {6, Key::SideBarLevelListColorNormal, "Links:"},
        {6, Key::SideBarLevelListColorHovered, "Links under the pointer:"},
        {6, Key::SideBarLevelListColorPressed, "Links pressed:"},
        {7, Key::SideBarTreeListFont, "Font:"},
        {7, Key::SideBarTreeListFontUnderline, "Underlined"},
        {7, Key::SideBarTreeListColor, "Colour:"},
        {8, Key::ContentAreaBackgroundColor, "Background colour:"},
        {8, Key::ContentAreaUseBackgroundImage, "Background picture"},
        {8, Key::ContentAreaBackgroundImagePath, "Picture:"},
        {8, Key::ContentAreaImagePlacement, "Placement:"},
        {9, Key::ContentAreaLinkTypePlaceBranchConnectionsOnHypertext, "Connections as text links"},
        {9, Key::ContentAreaLinkTypePlaceSoundsOnHypertext, "Sounds as text links"},
        {9, Key::ContentAreaLinkTypePlaceTextDocumentsOnHypertext, "Text documents as text links"},
        {9, Key::ContentAreaLinkStyleHypertextFont, "Link font:"},
        {9, Key::ContentAreaLinkStyleHypertextUnderline, "Links underlined"},
        {9, Key::ContentAreaLinkStyleHypertextColorNormal, "Links:"},
        {9, Key::ContentAreaLinkStyleHypertextColorHovered, "Links under the pointer:"},
        {9, Key::ContentAreaLinkStyleHypertextColorPressed, "Links pressed:"},
        {10, Key::ContentAreaButtonStylesIndex, "Button style:"},
        {10, Key::ContentAreaButtonStylePreview, "Button:"},
    };
    return table;
}

// Each known type gets exactly one of the side bar groups 5, 6 and 7: type 0 has 5, types 1 and 2
// have 6, types 3 and 4 have 7. Group 3 is left out for types 1 and 3. The tags are page indexes
// for showGroup(), not positions in the returned list: for type 1 the fourth entry is group 4.
std::vector<int> IXHTMLOptionControls::groupsForTemplateType(int type)
{
    switch (type) {
    case 0: return {0, 1, 2, 3, 4, 5, 8, 9, 10};
    case 1: return {0, 1, 2, 4, 6, 8, 9, 10};
    case 2: return {0, 1, 2, 3, 4, 6, 8, 9, 10};
    case 3: return {0, 1, 2, 4, 7, 8, 9, 10};
    case 4: return {0, 1, 2, 3, 4, 7, 8, 9, 10};
    default: return {};
    }
}

QString IXHTMLOptionControls::groupTitle(int group)
{
    // Indexed by group number, so the order must match the groups in rows(). A GroupCount raised
    // without a new title would leave a null pointer at the end.
    static const char* const titles[GroupCount] = {
        "General",           "Top bar: title",     "Top bar: background",      "Top bar: links",
        "Side bar: background", "Side bar: links", "Side bar: level list",     "Side bar: tree list",
        "Content: background",  "Content: links",  "Content: buttons",
    };
    return group >= 0 && group < GroupCount ? localized(titles[group]) : QString();
}

IXHTMLOptionControls::IXHTMLOptionControls(QWidget* parent)
    : QObject(parent)
    , m_pages(new QStackedWidget(parent))
{
    std::vector<QFormLayout*> forms;
    // Pages are added in ascending group order, so a page's index in the stack equals its group
    // number. The row loop below and showGroup() depend on that.
    for (int group = 0; group < GroupCount; ++group) {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        forms.push_back(form);
        m_pages->addWidget(page);
    }
    for (const Row& row : rows()) {
        QWidget* page = m_pages->widget(row.group);
        QWidget* control = makeControl(row, page);
        m_controls.insert(row.key.string(), control);
        // A check box carries its own label.
        forms[size_t(row.group)]->addRow(qobject_cast<QCheckBox*>(control) ? QString() : localized(row.label), control);
    }
}

// Creates the widget for the key's kind and connects its change signal to set(). The lambdas
// capture the key by value because they run long after the row reference is gone. reloadKey()
// recognises a control by its widget class, so a new kind of widget here needs a branch there too.
QWidget* IXHTMLOptionControls::makeControl(const Row& row, QWidget* page)
{
    const QString key = row.key.string();
    switch (row.key.kind) {
    case Kind::Flag: {
        auto* box = new QCheckBox(localized(row.label), page);
        PLExceptionBoundary::connect(box, &QCheckBox::toggled, this, [this, key](bool on) { set(on, key); });
        return box;
    }
    case Kind::Integer: {
        auto* field = new QSpinBox(page);
        // A general range for integers; reloadKey() lowers the maximum for the button style index
        // once the number of styles is known.
        field->setRange(0, 99);
        PLExceptionBoundary::connect(field, &QSpinBox::valueChanged, this, [this, key](int value) { set(value, key); });
        return field;
    }
    case Kind::Color: {
        auto* well = new IXColorWell(page);
        PLExceptionBoundary::connect(well, &IXColorWell::colorChosen, this,
                                     [this, key](const PLColor& color) { chooseColor(key, color); });
        return well;
    }
    case Kind::Font: {
        auto* button = new QPushButton(page);
        // The starting font is read from the facade at the click, not when the button is made.
        // open() returns at once, so the result arrives later through fontSelected, and the dialog
        // deletes itself on closing.
        PLExceptionBoundary::connect(button, &QPushButton::clicked, this, [this, key, button] {
            auto* dialog = new QFontDialog(fontFromValue(m_options ? m_options->valueForKey(key) : QVariant()),
                                           button->window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowModality(Qt::WindowModal);
            PLExceptionBoundary::connect(dialog, &QFontDialog::fontSelected, this,
                                         [this, key](const QFont& font) { chooseFont(key, font); });
            dialog->open();
        });
        return button;
    }
    // Display only: the label has no signal to connect, and its picture changes only through
    // reloadKey().
    case Kind::Picture: {
        auto* label = new QLabel(page);
        label->setMinimumSize(100, 24);
        return label;
    }
    case Kind::Path: {
        auto* row = new QWidget(page);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* field = new QLineEdit(row);
        // reloadKey() finds the field inside this plain container by the object name, so the two
        // strings must stay equal.
        field->setObjectName(QStringLiteral("path"));
        auto* browse = new QPushButton(localized("Browse…"), row);
        line->addWidget(field, 1);
        line->addWidget(browse);
        // editingFinished comes on Return or when the field loses focus, so a half-typed path is
        // not written at each keystroke.
        PLExceptionBoundary::connect(field, &QLineEdit::editingFinished, this,
                                     [this, key, field] { set(field->text(), key); });
        PLExceptionBoundary::connect(browse, &QPushButton::clicked, this, [this, key] { browseForImagePath(key); });
        return row;
    }
    // Text leaves the switch for the plain line edit made after it.
    case Kind::Text:
        break;
    }
    auto* field = new QLineEdit(page);
    PLExceptionBoundary::connect(field, &QLineEdit::editingFinished, this, [this, key, field] { set(field->text(), key); });
    return field;
}

// Drops the change while a control is being filled, and when there is no facade or no page
// template. The first check matters because setChecked(), setValue() and setMaximum() emit the
// same signals as a user's edit. Nothing is reloaded here, so controls that depend on the changed
// key need a reloadKey() from outside.
void IXHTMLOptionControls::set(const QVariant& value, const QString& key)
{
    if (m_reloading || !m_options || !m_options->pageDefGenerator()) return;
    m_options->setValue(value, key);
}

// A number outside the range leaves the current page showing.
void IXHTMLOptionControls::showGroup(int group)
{
    if (group >= 0 && group < GroupCount) m_pages->setCurrentIndex(group);
}

int IXHTMLOptionControls::shownGroup() const
{
    return m_pages->currentIndex();
}

void IXHTMLOptionControls::reload()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) reloadKey(it.key());
}

// Fills one control from the facade; a key without a control is ignored. Without a page template
// the value is invalid, which both disables the control and empties it. Reloading the button style
// index goes on to reload the button picture, one level deep, as that key triggers nothing
// further.
void IXHTMLOptionControls::reloadKey(const QString& key)
{
    QWidget* control = m_controls.value(key);
    if (!control) return;
    const bool usable = m_options && m_options->pageDefGenerator();
    const QVariant value = usable ? m_options->valueForKey(key) : QVariant();
    control->setEnabled(usable && value.isValid());
    // Restores the previous value rather than false, so the nested call at the end does not lift
    // the block early.
    const QScopedValueRollback reloading(m_reloading, true);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.toBool());
    } else if (auto* field = qobject_cast<QSpinBox*>(control)) {
        // The maximum has to be set before the value, because the spin box clamps to its range.
        // With 5 styles the range is 0 to 4, and with none it is 0 to 0. A stored index of 7 would
        // show as 4, while the facade keeps 7 because set() is blocked here.
        if (key == QLatin1String(IXHTMLTemplateOption::ContentAreaButtonStylesIndex.name) && usable)
            field->setMaximum(
                std::max(0, m_options->valueForKey(IXHTMLTemplateOption::ContentAreaButtonStylesCount).toInt() - 1));
        field->setValue(value.toInt());
    } else if (auto* well = qobject_cast<IXColorWell*>(control)) {
        // A missing value, or one that is not a colour, shows as not applicable instead of as some
        // default colour.
        well->setMixedColor(value.canConvert<PLColor>() && value.isValid() ? IXMixedValue<PLColor>(value.value<PLColor>())
                                                                           : IXMixedValue<PLColor>::notApplicable());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setText(value.isValid() ? fontText(fontFromValue(value)) : QString());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A value that holds no image gives a null pixmap, which clears the label.
        label->setPixmap(QPixmap::fromImage(value.value<QImage>()));
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->setText(value.toString());
    } else if (auto* path = control->findChild<QLineEdit*>(QStringLiteral("path"))) {
        path->setText(value.toString());
    }
    // Buttons of the style change the preview of the button.
    if (key == QLatin1String(IXHTMLTemplateOption::ContentAreaButtonStylesIndex.name))
        reloadKey(IXHTMLTemplateOption::ContentAreaButtonStylePreview.string());
}

void IXHTMLOptionControls::chooseColor(const QString& key, const PLColor& color)
{
    set(QVariant::fromValue(color), key);
}

// The facade receives the font as the map made by fontValue(), not as a QFont.
void IXHTMLOptionControls::chooseFont(const QString& key, const QFont& font)
{
    set(fontValue(font), key);
}

void IXHTMLOptionControls::browseForImagePath(const QString& key)
{
    // Checked before the panel opens, so that nobody picks a file that set() would then drop.
    if (!m_options || !m_options->pageDefGenerator()) return;
    IXDialogs::OpenPanel panel;
    panel.title = localized("Choose a Picture");
    // The picture files the application knows; none listed allows any file.
    panel.allowedExtensions
        = IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypePicture).value_or(QStringList());
    const QString current = m_options->valueForKey(key).toString();
    // A picture's folder; a value without a file name reads as the template's folder itself.
    const QFileInfo currentInfo(current);
    // "/a/pic.png" starts the panel in "/a", and an existing folder "/a" starts it in "/a" itself.
    // An empty value leaves the directory unset.
    panel.directory = current.isEmpty() ? QString() : currentInfo.isDir() ? currentInfo.absoluteFilePath() : currentInfo.absolutePath();
    const auto chosen = IXDialogs::shared().runOpenPanel(panel, m_pages->window());
    // Cancelling leaves the option as it was. Only the first file counts, and set() tests the
    // facade again after the panel has closed.
    if (chosen && !chosen->isEmpty()) set(chosen->first(), key);
}

// Packs a font into the four entries that fontFromValue() reads back. A font sized in pixels
// reports a point size of -1, so 12 is stored for it.
QVariantMap IXHTMLOptionControls::fontValue(const QFont& font)
{
    return {{QStringLiteral("family"), font.family()},
            {QStringLiteral("size"), font.pointSizeF() > 0 ? font.pointSizeF() : 12.0},
            {QStringLiteral("weight"), int(font.weight())},
            {QStringLiteral("italic"), font.italic()}};
}

// The reverse of fontValue(), tolerant of missing entries: an invalid value acts as an empty map
// and gives a font with default size and weight, not italic.
QFont IXHTMLOptionControls::fontFromValue(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    QFont font(map.value(QStringLiteral("family")).toString());
    const double size = map.value(QStringLiteral("size")).toDouble();
    // Qt rejects point sizes of zero or less, so a missing or bad size keeps the default.
    if (size > 0) font.setPointSizeF(size);
    // The contains() test keeps a missing weight from reading as 0 and being clamped to 100, the
    // thinnest. A stored 1200 becomes 900.
    if (map.contains(QStringLiteral("weight"))) font.setWeight(QFont::Weight(std::clamp(map.value(QStringLiteral("weight")).toInt(), 100, 900)));
    font.setItalic(map.value(QStringLiteral("italic")).toBool());
    return font;
}
