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

QString fontText(const QFont& font)
{
    const auto transformer = PLValueTransformer::valueTransformerForName(UTFontAttributesToStringTransformer::Name);
    return transformer ? transformer->transformedValue(font).toString() : font.family();
}

}  // namespace

const std::vector<IXHTMLOptionControls::Row>& IXHTMLOptionControls::rows()
{
    static const std::vector<Row> table {
        {0, "HTMLTemplateOption_IncludeHomeButton", "Home button"},
        {0, "HTMLTemplateOption_IncludeSiteMapButton", "Site map button"},
        {0, "HTMLTemplateOption_IncludeYouAreHereButton", "\"You are here\" trail"},
        {0, "HTMLTemplateOption_SiteMetadataDescription", "Site description:"},
        {0, "HTMLTemplateOption_SiteMetadataKeywords", "Keywords:"},
        {1, "HTMLTemplateOption_TopBarTitleFont", "Title font:"},
        {1, "HTMLTemplateOption_TopBarTitleColor", "Title colour:"},
        {1, "HTMLTemplateOption_TopBarSameTitleOnAllPages", "Same title on every page"},
        {1, "HTMLTemplateOption_TopBarContentOfTheSameTitleOnAllPages", "Title:"},
        {2, "HTMLTemplateOption_TopBarBackgroundColor", "Background colour:"},
        {2, "HTMLTemplateOption_TopBarUseBackgroundImage", "Background picture"},
        {2, "HTMLTemplateOption_TopBarBackgroundImagePath", "Picture:"},
        {3, "HTMLTemplateOption_TopBarLinksTextColorNormal", "Links:"},
        {3, "HTMLTemplateOption_TopBarLinksTextColorHovered", "Links under the pointer:"},
        {3, "HTMLTemplateOption_TopBarLinksTextColorPressed", "Links pressed:"},
        {3, "HTMLTemplateOption_TopBarLinksMakeAllLinksSameWidth", "All links equally wide"},
        {4, "HTMLTemplateOption_SideBarBackgroundColor", "Background colour:"},
        {4, "HTMLTemplateOption_SideBarUseBackgroundImage", "Background picture"},
        {4, "HTMLTemplateOption_SideBarBackgroundImagePath", "Picture:"},
        {5, "HTMLTemplateOption_SideBarLinksColorNormal", "Links:"},
        {5, "HTMLTemplateOption_SideBarLinksColorHovered", "Links under the pointer:"},
        {5, "HTMLTemplateOption_SideBarLinksColorPressed", "Links pressed:"},
        {6, "HTMLTemplateOption_SideBarLevelListNumberOfLevels", "Levels:"},
        {6, "HTMLTemplateOption_SideBarLevelListFont", "Font:"},
        {6, "HTMLTemplateOption_SideBarLevelListColorNormal", "Links:"},
        {6, "HTMLTemplateOption_SideBarLevelListColorHovered", "Links under the pointer:"},
        {6, "HTMLTemplateOption_SideBarLevelListColorPressed", "Links pressed:"},
        {7, "HTMLTemplateOption_SideBarTreeListFont", "Font:"},
        {7, "HTMLTemplateOption_SideBarTreeListFontUnderline", "Underlined"},
        {7, "HTMLTemplateOption_SideBarTreeListColor", "Colour:"},
        {8, "HTMLTemplateOption_ContentAreaBackgroundColor", "Background colour:"},
        {8, "HTMLTemplateOption_ContentAreaUseBackgroundImage", "Background picture"},
        {8, "HTMLTemplateOption_ContentAreaBackgroundImagePath", "Picture:"},
        {8, "HTMLTemplateOption_ContentAreaImagePlacement", "Placement:"},
        {9, "HTMLTemplateOption_ContentAreaLinkTypePlaceBranchConnectionsOnHypertext", "Connections as text links"},
        {9, "HTMLTemplateOption_ContentAreaLinkTypePlaceSoundsOnHypertext", "Sounds as text links"},
        {9, "HTMLTemplateOption_ContentAreaLinkTypePlaceTextDocumentsOnHypertext", "Text documents as text links"},
        {9, "HTMLTemplateOption_ContentAreaLinkStyleHypertextFont", "Link font:"},
        {9, "HTMLTemplateOption_ContentAreaLinkStyleHypertextUnderline", "Links underlined"},
        {9, "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorNormal", "Links:"},
        {9, "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorHovered", "Links under the pointer:"},
        {9, "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorPressed", "Links pressed:"},
        {10, "HTMLTemplateOption_ContentAreaButtonStylesIndex", "Button style:"},
        {10, "HTMLTemplateOption_ContentAreaButtonStylePreview", "Button:"},
    };
    return table;
}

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
        m_controls.insert(QString::fromLatin1(row.key), control);
        // A check box carries its own label.
        forms[size_t(row.group)]->addRow(qobject_cast<QCheckBox*>(control) ? QString() : localized(row.label), control);
    }
}

QWidget* IXHTMLOptionControls::makeControl(const Row& row, QWidget* page)
{
    const QString key = QString::fromLatin1(row.key);
    const Kind kind = IXHTMLTemplateOptions::kindForKey(key).value_or(Kind::Text);
    switch (kind) {
    case Kind::Flag: {
        auto* box = new QCheckBox(localized(row.label), page);
        PLExceptionBoundary::connect(box, &QCheckBox::toggled, this, [this, key](bool on) { set(on, key); });
        return box;
    }
    case Kind::Integer: {
        auto* field = new QSpinBox(page);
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
        field->setObjectName(QStringLiteral("path"));
        auto* browse = new QPushButton(localized("Browse…"), row);
        line->addWidget(field, 1);
        line->addWidget(browse);
        PLExceptionBoundary::connect(field, &QLineEdit::editingFinished, this,
                                     [this, key, field] { set(field->text(), key); });
        PLExceptionBoundary::connect(browse, &QPushButton::clicked, this, [this, key] { browseForImagePath(key); });
        return row;
    }
    case Kind::Text:
        break;
    }
    auto* field = new QLineEdit(page);
    PLExceptionBoundary::connect(field, &QLineEdit::editingFinished, this, [this, key, field] { set(field->text(), key); });
    return field;
}

void IXHTMLOptionControls::set(const QVariant& value, const QString& key)
{
    if (m_reloading || !m_options || !m_options->pageDefGenerator()) return;
    m_options->setValue(value, key);
}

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

void IXHTMLOptionControls::reloadKey(const QString& key)
{
    QWidget* control = m_controls.value(key);
    if (!control) return;
    const bool usable = m_options && m_options->pageDefGenerator();
    const QVariant value = usable ? m_options->valueForKey(key) : QVariant();
    control->setEnabled(usable && value.isValid());
    const QScopedValueRollback reloading(m_reloading, true);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.toBool());
    } else if (auto* field = qobject_cast<QSpinBox*>(control)) {
        if (key == QLatin1String(IXHTMLTemplateOptions::ButtonStylesIndexKey) && usable)
            field->setMaximum(std::max(0, m_options->valueForKey(QLatin1String(IXHTMLTemplateOptions::ButtonStylesCountKey)).toInt() - 1));
        field->setValue(value.toInt());
    } else if (auto* well = qobject_cast<IXColorWell*>(control)) {
        well->setMixedColor(value.canConvert<PLColor>() && value.isValid() ? IXMixedValue<PLColor>(value.value<PLColor>())
                                                                           : IXMixedValue<PLColor>::notApplicable());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setText(value.isValid() ? fontText(fontFromValue(value)) : QString());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setPixmap(QPixmap::fromImage(value.value<QImage>()));
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->setText(value.toString());
    } else if (auto* path = control->findChild<QLineEdit*>(QStringLiteral("path"))) {
        path->setText(value.toString());
    }
    // Buttons of the style change the preview of the button.
    if (key == QLatin1String(IXHTMLTemplateOptions::ButtonStylesIndexKey))
        reloadKey(QLatin1String(IXHTMLTemplateOptions::ButtonStylePreviewKey));
}

void IXHTMLOptionControls::chooseColor(const QString& key, const PLColor& color)
{
    set(QVariant::fromValue(color), key);
}

void IXHTMLOptionControls::chooseFont(const QString& key, const QFont& font)
{
    set(fontValue(font), key);
}

void IXHTMLOptionControls::browseForImagePath(const QString& key)
{
    if (!m_options || !m_options->pageDefGenerator()) return;
    IXDialogs::OpenPanel panel;
    panel.title = localized("Choose a Picture");
    // The picture files the application knows; none listed allows any file.
    panel.allowedExtensions
        = IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypePicture).value_or(QStringList());
    const QString current = m_options->valueForKey(key).toString();
    // A picture's folder; a value without a file name reads as the template's folder itself.
    const QFileInfo currentInfo(current);
    panel.directory = current.isEmpty() ? QString() : currentInfo.isDir() ? currentInfo.absoluteFilePath() : currentInfo.absolutePath();
    const auto chosen = IXDialogs::shared().runOpenPanel(panel, m_pages->window());
    if (chosen && !chosen->isEmpty()) set(chosen->first(), key);
}

QVariantMap IXHTMLOptionControls::fontValue(const QFont& font)
{
    return {{QStringLiteral("family"), font.family()},
            {QStringLiteral("size"), font.pointSizeF() > 0 ? font.pointSizeF() : 12.0},
            {QStringLiteral("weight"), int(font.weight())},
            {QStringLiteral("italic"), font.italic()}};
}

QFont IXHTMLOptionControls::fontFromValue(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    QFont font(map.value(QStringLiteral("family")).toString());
    const double size = map.value(QStringLiteral("size")).toDouble();
    if (size > 0) font.setPointSizeF(size);
    if (map.contains(QStringLiteral("weight"))) font.setWeight(QFont::Weight(std::clamp(map.value(QStringLiteral("weight")).toInt(), 100, 900)));
    font.setItalic(map.value(QStringLiteral("italic")).toBool());
    return font;
}
