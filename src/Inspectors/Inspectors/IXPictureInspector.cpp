/*
 * Builds the controls for the selected pictures, links them to reads and writes, and chooses which
 * sections show. Size, ratio, opacity and line values go through the styles, the file target
 * through readNodes and writeNodes. Two size sections carry the same controls, and the ratio flag
 * decides which one shows. makeSections has to run before sectionsToShow and refreshControls,
 * since both use the widgets it creates.
 */
#include "Inspectors/Inspectors/IXPictureInspector.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "DocumentModel/IXStyleKey.h"
#include "DocumentModel/IXStyleNode.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

QString localized(const char* text)
{
    return IXInspectorForms::localized(text);
}

// User default in which browseForPictureFile keeps the last picture folder, so that the next open
// panel can start there.
const QString LastPictureFolderKey = QStringLiteral("IXLastPictureFolder");

}  // namespace

IXPictureInspector::~IXPictureInspector() = default;

QString IXPictureInspector::inspectorTitle() const
{
    return localized("Picture");
}

QList<std::shared_ptr<IXNode>> IXPictureInspector::nodesOfSelection() const
{
    // A survey is there only while a scope for this same selection is open; without one the
    // pictures are collected from the selection directly.
    if (const IXSelectionSurvey* survey = IXSelectionSurvey::of(selection())) return survey->pictures();
    return selection().allPictures();
}

// Builds one size section and hands its three controls back through the pointers. Both sections
// bind to the same style values, so either can stand in for the other when the ratio flag changes.
QWidget* IXPictureInspector::makeSizeSection(const QString& name, QCheckBox** keepAspect, QDoubleSpinBox** width,
                                             QDoubleSpinBox** height)
{
    QFormLayout* form = nullptr;
    QWidget* section = IXInspectorForms::section(name, &form);
    *keepAspect = new QCheckBox(localized("Keep aspect ratio"));
    form->addRow(QString(), *keepAspect);
    *width = IXInspectorForms::spinBox(1, 100000, 1, 0);
    *height = IXInspectorForms::spinBox(1, 100000, 1, 0);
    form->addRow(localized("Width:"), *width);
    form->addRow(localized("Height:"), *height);
    m_bindings.bindStyle(*keepAspect, IXStyle::PictureKeepAspect);
    // PictureSize holds both sides in one style value, so each box is bound to a pair of methods
    // for its own side instead of to the attribute.
    m_bindings.bind(
        *width, [this] { return pictureSizeWidth(); }, [this](double v) { setPictureSizeWidth(v); });
    m_bindings.bind(
        *height, [this] { return pictureSizeHeight(); }, [this](double v) { setPictureSizeHeight(v); });
    addSection(section);
    return section;
}

void IXPictureInspector::makeSections()
{
    QFormLayout* form = nullptr;
    m_pictureView = IXInspectorForms::section(QStringLiteral("IXPictureSection"), &form);
    m_nameField = new QLineEdit;
    form->addRow(localized("Name:"), m_nameField);
    m_exportBox = new QCheckBox(localized("Include in export"));
    form->addRow(QString(), m_exportBox);
    m_opacityBox = IXInspectorForms::spinBox(0, 1, 0.05, 2);
    form->addRow(localized("Opacity:"), m_opacityBox);
    m_bindings.bind(
        m_nameField, [this] { return name(); }, [this](const QString& v) { setName(v); });
    m_bindings.bind(
        m_exportBox, [this] { return includeInExport(); }, [this](bool v) { setIncludeInExport(v); });
    m_bindings.bindStyle(m_opacityBox, IXStyle::PictureOpacity);
    addSection(m_pictureView);

    // While the ratio is kept the two sides move together; otherwise each is free.
    m_size1View
        = makeSizeSection(QStringLiteral("IXPictureKeptSizeSection"), &m_keepAspectBox1, &m_widthBox1, &m_heightBox1);
    m_heightBox1->setToolTip(localized("The other side follows in proportion"));
    m_widthBox1->setToolTip(m_heightBox1->toolTip());
    m_size2View
        = makeSizeSection(QStringLiteral("IXPictureFreeSizeSection"), &m_keepAspectBox2, &m_widthBox2, &m_heightBox2);

    // The form pointer moves on to the new section here, so the rows added below land in the line
    // section and no longer in the picture section.
    m_connLineView = IXInspectorForms::section(QStringLiteral("IXPictureLineSection"), &form);
    m_lineColorWell = new IXColorWell;
    m_lineWidthBox = IXInspectorForms::spinBox(0, 20, 0.5);
    auto* lineRow = IXInspectorForms::wellsRow({{m_lineColorWell, localized("Line color")}});
    // Index 1 puts the width box right behind the row's first item. The cast relies on wellsRow
    // giving its row a horizontal box layout.
    static_cast<QHBoxLayout*>(lineRow->layout())->insertWidget(1, m_lineWidthBox);
    form->addRow(localized("Line:"), lineRow);
    m_bindings.bindStyle(m_lineColorWell, IXStyle::FloatingLineColor);
    m_bindings.bindStyle(m_lineWidthBox, IXStyle::FloatingLineWidth);
    addSection(m_connLineView);

    m_filePathView = IXInspectorForms::section(QStringLiteral("IXPictureFileSection"), &form);
    m_filePathField = new QLineEdit;
    // The path is only displayed; a new file comes in through the button, whose handler writes it
    // to the pictures.
    m_filePathField->setReadOnly(true);
    m_browseButton = new QPushButton(localized("Browse..."));
    // In a dialog, Return typed in another field can press an auto-default button, which here
    // would open the file panel.
    m_browseButton->setAutoDefault(false);
    auto* fileRow = new QWidget;
    auto* fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(m_filePathField, 1);
    fileLayout->addWidget(m_browseButton);
    form->addRow(localized("File:"), fileRow);
    PLExceptionBoundary::connect(m_browseButton, &QPushButton::clicked, this, [this] { browseForPictureFile(); });
    addSection(m_filePathView);
}

QList<QWidget*> IXPictureInspector::sectionsToShow() const
{
    QList<QWidget*> sections = {m_pictureView};
    const IXMixedValue<bool> keep = m_styles.read(IXStyle::PictureKeepAspect);
    // A marker has no value and falls to the free section: with one picture keeping its ratio and
    // another not, m_size2View shows.
    sections.append(keep.hasValue() && keep.value() ? m_size1View : m_size2View);
    if (hasConnectionTargets()) sections.append(m_connLineView);
    if (refersToFiles()) sections.append(m_filePathView);
    return sections;
}

// The ratio flag picks between the two size sections, so a change of it needs the sections chosen
// anew, not just fresh values in the boxes.
bool IXPictureInspector::rebuildsViewForStyleProperty(const QString& property) const
{
    return property == IXStyleKeys::name(IXStyleKey::PictureKeepAspect);
}

void IXPictureInspector::refreshControls()
{
    IXBindings::show(m_filePathField, pictureTargetRef());
    const IXMixedValue<QString> target = pictureTargetRef();
    if (target.hasValue()) m_filePathField->setText(QUrl(target.value()).toLocalFile());
    m_browseButton->setEnabled(!nodes().empty());
}

IXMixedValue<QString> IXPictureInspector::pictureTargetRef() const
{
    return readNodes([](IXReferenceNode& node) { return node.targetRef(); });
}

// A marker counts as no: with nothing selected or with differing locations there is no common
// value, and the file section stays hidden.
bool IXPictureInspector::refersToFiles() const
{
    const IXMixedValue<int> location = readNodes([](IXReferenceNode& node) { return node.targetLocation(); });
    return location.hasValue() && location.value() == IXReferenceNode::LocationFile;
}

IXMixedValue<double> IXPictureInspector::pictureSizeWidth() const
{
    // The width is compared between pictures as a float; only the combined result is turned into
    // the double that the spin box takes.
    return IXInspectorForms::toDouble(
        m_styles.read<float>([](const IXStyleNode& s) { return s.value(IXStyle::PictureSize).width; }));
}

void IXPictureInspector::setPictureSizeWidth(double width)
{
    // Only the width is named here; whether the height follows is left to the style node's setter.
    // Whole sizes up to 100000 fit a float exactly.
    m_styles.writeStyles([=](IXStyleNode& s) { s.setPictureSizeWidth(float(width)); });
}

IXMixedValue<double> IXPictureInspector::pictureSizeHeight() const
{
    return IXInspectorForms::toDouble(
        m_styles.read<float>([](const IXStyleNode& s) { return s.value(IXStyle::PictureSize).height; }));
}

void IXPictureInspector::setPictureSizeHeight(double height)
{
    m_styles.writeStyles([=](IXStyleNode& s) { s.setPictureSizeHeight(float(height)); });
}

// Runs the open panel, stores its folder, then writes the file to the pictures. Each early return
// comes before both writes, so a cancelled panel changes neither the stored folder nor a picture.
void IXPictureInspector::browseForPictureFile()
{
    IXApplicationServices* services = IXApplicationServices::shared();
    if (!services || nodes().empty()) return;
    IXApplicationServices::OpenPanelOptions options;
    options.title = localized("Select Picture File");
    options.allowedFileTypes
        = IXReferenceTypeManager::fileTypesForReferenceType(IXReferenceNode::SubtypePicture).value_or(QStringList());
    // A stored folder that has gone leaves the panel its own choice.
    const QString folder = services->userDefault(LastPictureFolderKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) options.directory = folder;
    const std::optional<IXApplicationServices::OpenPanelResult> result = services->runOpenPanel(options);
    if (!result || result->paths.isEmpty() || result->paths.first().isEmpty()) return;
    // When the panel names no folder it is taken from the file: /pics/cat.png gives /pics.
    const QString directory
        = result->directory.isEmpty() ? QFileInfo(result->paths.first()).absolutePath() : result->directory;
    services->setUserDefault(LastPictureFolderKey, directory);
    // Just the first path is used, even if the panel returns several.
    setPictureFilePath(result->paths.first());
    updateControls();
}

void IXPictureInspector::setPictureFilePath(const QString& path)
{
    // Capturing path by reference relies on writeNodes calling the lambda before it returns.
    writeNodes([&](IXReferenceNode& node) { node.setFilePath(path); });
}
