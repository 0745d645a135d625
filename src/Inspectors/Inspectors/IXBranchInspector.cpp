/*
 * Gathers what the branch controls need when the selection changes, then keeps them current from
 * the document's notices. selectionWillChange() drops the old state and selectionDidChange()
 * collects branches, styles, export flag and dates, so the two must run in that order. Notices do
 * little more than discard gathered values, set flags and post a refresh; updateControls() then
 * settles the flags and fills the controls. User edits travel the other way through the bindings'
 * write(), which the style source and the date fields share. The views are built at the first
 * inspectorView() call, so the rest has to work without them.
 */
#include "Inspectors/Inspectors/IXBranchInspector.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXDateFields.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

QString localized(const char* text)
{
    return IXInspectorForms::localized(text);
}

QWidget* makeSection(const QString& name, QFormLayout** form)
{
    return IXInspectorForms::section(name, form);
}

}  // namespace

// One shared empty list stands for "nothing inspected", so m_branches is not null and branches()
// can dereference it without a test.
std::shared_ptr<const std::vector<IXBranchNode*>> IXBranchInspector::noBranches()
{
    static const auto none = std::make_shared<const std::vector<IXBranchNode*>>();
    return none;
}

// The style source writes through m_bindings, which is declared before it and so is constructed
// first and destroyed last. The source is set here because bindStyle() copies the pointer at the
// time of binding; setting it after bindControls() would leave the controls with null.
IXBranchInspector::IXBranchInspector()
    : m_bindings([this] { return undoManager(); })
    , m_styles([this](const std::function<void()>& change) { m_bindings.write(change); })
{
    m_bindings.setStyleSource(&m_styles);
}

IXBranchInspector::~IXBranchInspector()
{
    // The date fields go while the section holding their line edits still exists. Sections are
    // deleted one by one because inspectorView() leaves the unshown ones without a parent, where
    // deleting the container would miss them. The guarded pointers turn null for widgets already
    // destroyed elsewhere, and deleting null does nothing.
    stopObserving();
    m_dateFields.reset();
    for (const QPointer<QWidget>& section : m_sections) delete section.data();
    delete m_containerView.data();
}

QString IXBranchInspector::inspectorTitle() const
{
    // With exactly one branch selected, the flag can refer to that branch alone. A root selected
    // together with others gets the plain title.
    return m_hasRootBranches && branches().size() == 1 ? localized("Root Branch") : localized("Branch");
}

// --- Views ---

void IXBranchInspector::makeViews()
{
    m_containerView = new IXInspectorView;
    m_containerView->resize(100, 100);
    QFormLayout* form = nullptr;

    // The call receives the address of form, so rows added from here on land in this section until
    // the next makeSection().
    m_textColorsView = makeSection(QStringLiteral("IXBranchTextColorsSection"), &form);
    m_titleField = new QLineEdit;
    form->addRow(localized("Title:"), m_titleField);
    const IXInspectorForms::TextRows text = IXInspectorForms::addTextRows(form);
    m_alignmentPopUp = text.alignment;
    m_textColorWell = text.color;
    m_textBgColorWell = text.background;
    m_fontButton = text.font;
    m_fontButton->setObjectName(QStringLiteral("IXBranchFontButton"));
    // The panel's availability is asked again at the click, since the controller may have changed
    // after the last refresh enabled the button.
    PLExceptionBoundary::connect(m_fontButton, &QPushButton::clicked, this, [this] {
        if (IXInspectedController* inspected = controller(); inspected && inspected->canShowFontPanel())
            inspected->showFontPanel();
    });

    m_outlineView = makeSection(QStringLiteral("IXBranchOutlineSection"), &form);
    // A second box for the same flag as m_exportBox: a widget can have just one parent, and the
    // outline and options sections each need their own.
    m_outlineExportBox = new QCheckBox(localized("Include in export"));
    form->addRow(QString(), m_outlineExportBox);

    m_branchLineView = makeSection(QStringLiteral("IXBranchLineSection"), &form);
    m_frameColorWell = new IXColorWell;
    m_frameFill1Well = new IXColorWell;
    m_frameFill2Well = new IXColorWell;
    form->addRow(localized("Frame:"),
                 IXInspectorForms::wellsRow({{m_frameColorWell, localized("Frame color")},
                                             {m_frameFill1Well, localized("Fill color")},
                                             {m_frameFill2Well, localized("Second fill color")}}));
    m_lineColorWell = new IXColorWell;
    m_lineWidthBox = IXInspectorForms::spinBox(0, 20, 0.5);
    auto* lineRow = IXInspectorForms::wellsRow({{m_lineColorWell, localized("Line color")}});
    // Index 1 puts the width box after the row's first item. The cast is unchecked and relies on
    // wellsRow() using a QHBoxLayout.
    static_cast<QHBoxLayout*>(lineRow->layout())->insertWidget(1, m_lineWidthBox);
    form->addRow(localized("Line:"), lineRow);

    m_optionsView = makeSection(QStringLiteral("IXBranchOptionsSection"), &form);
    m_exportBox = new QCheckBox(localized("Include in export"));
    form->addRow(QString(), m_exportBox);
    m_boundaryShowBox = new QCheckBox(localized("Show boundary"));
    form->addRow(QString(), m_boundaryShowBox);

    m_boundaryView = makeSection(QStringLiteral("IXBranchBoundarySection"), &form);
    m_boundaryLineColorWell = new IXColorWell;
    m_boundaryFillColorWell = new IXColorWell;
    form->addRow(localized("Boundary:"),
                 IXInspectorForms::wellsRow({{m_boundaryLineColorWell, localized("Boundary line color")},
                                             {m_boundaryFillColorWell, localized("Boundary fill color")}}));
    m_boundaryStylePopUp = new QComboBox;
    // The numbers become the items' data, which the binding writes to the style and looks up again
    // when showing it. Choosing "Dashed" writes 2; the order and wording of the items can change,
    // the numbers cannot without altering what stored styles mean.
    const std::pair<const char*, int> dashes[]
        = {{"Solid", 0}, {"Dotted", 1}, {"Dashed", 2}, {"Dash-dot", 3}, {"Dash-dot-dot", 4}};
    for (const auto& [text, value] : dashes) m_boundaryStylePopUp->addItem(localized(text), value);
    form->addRow(localized("Style:"), m_boundaryStylePopUp);
    m_boundaryWidthBox = IXInspectorForms::spinBox(1, 5, 0.5);
    form->addRow(localized("Width:"), m_boundaryWidthBox);
    m_boundaryRoundnessBox = IXInspectorForms::spinBox(0, 100, 1);
    form->addRow(localized("Roundness:"), m_boundaryRoundnessBox);

    m_timeinfoView = makeSection(QStringLiteral("IXBranchDatesSection"), &form);
    // All three callbacks are evaluated when called, so the fields follow later selections and
    // documents without being rebuilt. The branches are handed over as shared pointers, unlike the
    // plain ones in branches(). Without a document the time scale type is 0.
    m_dateFields = std::make_unique<IXDateFields>(
        [this] {
            const QList<std::shared_ptr<IXBranchNode>> branches = selection().allBranches();
            return IXDateFields::Branches(branches.begin(), branches.end());
        },
        [this](const std::function<void()>& change) { m_bindings.write(change); },
        [this] {
            const std::shared_ptr<IXDocumentNode> document = controller() ? controller()->documentNode() : nullptr;
            return document ? document->timeScaleType() : 0;
        });
    form->addRow(localized("Begin:"), m_dateFields->beginField());
    form->addRow(localized("End:"), m_dateFields->endField());

    // Guarded pointers to the sections, kept for the destructor as well as for the sizing below.
    // Binding comes last because it needs the controls of all the sections to exist.
    m_sections = {m_textColorsView, m_outlineView, m_branchLineView, m_optionsView, m_boundaryView, m_timeinfoView};
    for (const QPointer<QWidget>& section : m_sections) section->adjustSize();
    bindControls();
}

void IXBranchInspector::bindControls()
{
    IXBindings& b = m_bindings;
    b.bind(
        m_titleField, [this] { return branchTitle(); }, [this](const QString& v) { setBranchTitle(v); });
    // Both boxes read and write the same flag, so a change through one appears in the other at the
    // next refresh.
    for (QCheckBox* box : {m_exportBox, m_outlineExportBox})
        b.bind(
            box, [this] { return branchIncludeInExport(); }, [this](bool v) { setBranchIncludeInExport(v); });
    // The frame's colours apply only where a frame is drawn.
    const auto framed = [this] { return branches().empty() || branchHasFrame(); };
    b.bindStyle(m_alignmentPopUp, IXStyle::BranchTextAlignment);
    b.bindStyle(m_textColorWell, IXStyle::BranchTextColor);
    b.bindStyle(m_textBgColorWell, IXStyle::BranchTextBackgroundColor);
    // framed also answers true with no branches, so an empty selection is not marked "Not
    // Applicable" merely because no frame type could be read.
    b.bindStyle(m_frameColorWell, IXStyle::BranchFrameLineColor, framed);
    b.bindStyle(m_frameFill1Well, IXStyle::BranchFrameFillColor);
    b.bindStyle(m_frameFill2Well, IXStyle::BranchFrameFillAltColor, framed);
    b.bindStyle(m_lineColorWell, IXStyle::BranchLineColor);
    b.bindStyle(m_lineWidthBox, IXStyle::BranchLineWidth);
    b.bindStyle(m_boundaryShowBox, IXStyle::BoundaryShow);
    b.bindStyle(m_boundaryLineColorWell, IXStyle::BoundaryLineColor);
    b.bindStyle(m_boundaryFillColorWell, IXStyle::BoundaryFillColor);
    b.bindStyle(m_boundaryStylePopUp, IXStyle::BoundaryLineDash);
    b.bindStyle(m_boundaryWidthBox, IXStyle::BoundaryLineWidth);
    b.bindStyle(m_boundaryRoundnessBox, IXStyle::BoundaryRoundness);
}

QWidget* IXBranchInspector::inspectorView()
{
    if (!m_containerView) makeViews();
    // The section list is put together anew on each call. Only direct children are detached, which
    // keeps the controls inside their sections; the bindings and their values are untouched.
    for (QWidget* child : m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    QList<QWidget*> sections;
    // Without a controller the layout counts as 0, which takes the same path as the layouts other
    // than the outline.
    const int layout = controller() ? controller()->documentLayout() : 0;
    if (layout == OutlineLayout)
        sections = {m_textColorsView, m_outlineView, m_timeinfoView};
    else if (m_hasRootBranches)
        sections = {m_textColorsView, m_timeinfoView};
    else {
        sections = {m_textColorsView, m_branchLineView, m_timeinfoView, m_optionsView};
        if (m_hasBoundary) sections.append(m_boundaryView);
    }
    // Qt hides a widget when its parent changes, so show() must follow setParent(). The order of
    // adding becomes the child order, which shownSections() returns.
    for (QWidget* section : sections) {
        section->setParent(m_containerView);
        section->show();
    }
    m_containerView->tile();
    return m_containerView;
}

IXInspectorView* IXBranchInspector::containerView() const
{
    return m_containerView;
}

QList<QWidget*> IXBranchInspector::shownSections() const
{
    if (!m_containerView) return {};
    return m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// --- Selection and notices ---

void IXBranchInspector::selectionWillChange()
{
    // Everything that refers to the old branches is dropped here, while the old selection still
    // keeps them alive. Left in place, the plain pointers could dangle, and old gathered values
    // would be shown for the new selection.
    stopObserving();
    m_branches = noBranches();
    m_styles.clear();
    m_gatheredExport.reset();
    m_gatheredDates.reset();
    m_hasRootBranches = false;
    m_hasBoundary = false;
    m_boundaryMayHaveChanged = false;
    m_levelsMayHaveChanged = false;
}

void IXBranchInspector::selectionDidChange()
{
    // Holds when selectionWillChange() ran first. The refresh is posted before the early returns
    // below, so the controls are also updated when there turns out to be nothing to inspect.
    PL_ASSERT(branches().empty());
    postUpdateControls();
    IXInspectedController* bound = controller();
    // In the print layout the branch list stays empty, which makes isApplicable() answer false
    // even if branches are selected.
    if (!bound || bound->documentLayout() == PrintLayout) return;
    const std::shared_ptr<IXLayoutNode> layout = bound->layoutNode();
    if (!layout) return;
    // May be null. Styles then stay ungathered, but title, export flag and dates still work, as
    // they belong to the branches.
    const std::shared_ptr<IXStyleSheetNode> sheet = layout->styleSheet();
    IXLayoutStyles::Gathered styles;
    IXDateFields::Spread dates;
    std::optional<bool> exportFlag;
    bool exportsDiffer = false;
    if (const IXSelectionSurvey* survey = IXSelectionSurvey::of(selection())) {
        // The walk the inspectors share read every branch already.
        m_branches = survey->sharedBranches();
        if (!branches().empty()) {
            m_hasRootBranches = survey->rootBranchCount() > 0;
            dates = survey->dates();
            exportFlag = survey->firstIncludeInExport();
            exportsDiffer = survey->includeInExportDiffers();
            // The survey's styles are used if it has them for this very sheet; otherwise the
            // branches are walked once more for their styles alone.
            if (const IXLayoutStyles::Gathered* gathered = survey->stylesIn(sheet.get()))
                styles = *gathered;
            else if (sheet)
                for (IXBranchNode* branch : branches()) styles.add(sheet->styleForReading(branch));
        }
    } else {
        // Straight from the selection's list: a large selection is copied once, and membership
        // is asked of the selection's own set. One walk gathers what the first refresh reads of
        // every branch (each walk of 100,000 branches is mostly cache misses).
        const IXSelection::NodeList& nodes = selection().nodes();
        // Reserving for all nodes is an upper bound, since nodes that are not branches are
        // skipped, and it avoids regrowing the list during the walk.
        auto found = std::make_shared<std::vector<IXBranchNode*>>();
        found->reserve(std::size_t(nodes.size()));
        for (const auto& node : nodes) {
            if (!node->isBranch()) continue;
            auto* branch = static_cast<IXBranchNode*>(node.get());
            found->push_back(branch);
            if (branch->level() == 0) m_hasRootBranches = true;
            if (sheet) styles.add(sheet->styleForReading(branch));
            dates.add(*branch);
            // The first branch sets the flag and later ones are compared with it. For true, true,
            // false the third sets exportsDiffer, which stays set, and the result is "Multiple
            // Values".
            if (!exportFlag)
                exportFlag = branch->includeInExport();
            else if (*exportFlag != branch->includeInExport())
                exportsDiffer = true;
        }
        m_branches = std::move(found);
    }
    if (branches().empty()) return;
    // The styles must be handed over before computeHasBoundary(), which reads them through
    // m_styles.
    m_styles.inspect(sheet, m_branches, std::move(styles));
    m_hasBoundary = computeHasBoundary();
    if (const std::shared_ptr<IXDocumentNode> document = bound->documentNode()) {
        // Without a broadcaster nothing would announce a change, so the gathered values are not
        // kept and the export flag is read from the branches each time.
        if (UTBroadcaster* broadcaster = document->observers()) {
            broadcaster->addObserver(this);
            m_observedDocument = document;
            // Only while the notices come that end them.
            m_gatheredExport = exportsDiffer ? IXMixedValue<bool>::multipleValues() : IXMixedValue<bool>(*exportFlag);
            m_gatheredDates = dates;
        }
    }
}

void IXBranchInspector::stopObserving()
{
    // The document is remembered from registration rather than asked of the controller, which may
    // show another one by now. The weak pointer lets the document go first; then there is nothing
    // left to remove.
    if (const std::shared_ptr<IXDocumentNode> document = m_observedDocument.lock())
        if (UTBroadcaster* broadcaster = document->observers()) broadcaster->removeObserver(this);
    m_observedDocument.reset();
}

bool IXBranchInspector::respondsToSelector(std::string_view selector) const
{
    // Names the three notices that the handlers below deal with.
    return isAnyOf(selector, {IXNodeDetach, IXBranchNodeDidChangeProperty, IXStyleNodeDidChangeProperty});
}

void IXBranchInspector::notifiedOfNodeDetach(IXNode* node)
{
    // One selected branch leaving the document empties the whole selection, not just that branch's
    // place in it, so the shared list need not be edited.
    if (isSelectedBranch(node)) setSelection(IXSelection());
}

void IXBranchInspector::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    if (!isSelectedBranch(branch)) return;
    // Dropped for a change of any property, without sorting out which one it was. Until the next
    // selection the export flag is then read by walking the branches.
    m_gatheredExport.reset();
    m_gatheredDates.reset();
    // A branch moved to or from the top: title and sections follow at the refresh, once
    // however many branches moved.
    if (property == IXProperties::Level) m_levelsMayHaveChanged = true;
    postUpdateControls();
}

bool IXBranchInspector::isSelectedBranch(const IXNode* node) const
{
    // The empty test comes first because it is cheap and covers the print layout, where the
    // selection can hold branches that are not inspected. The node is dereferenced only after the
    // selection has claimed it.
    return !branches().empty() && selection().containsNode(node) && node->isBranch();
}

void IXBranchInspector::notifiedOfStyleNode(IXStyleNode* style, const QString&)
{
    // A style that no inspected branch uses causes no refresh.
    if (!style || !m_styles.concerns(*style)) return;
    // The boundary flag is recomputed once at the refresh, not per notice: a change of many
    // styles sends one notice each.
    m_styles.invalidate();
    m_boundaryMayHaveChanged = true;
    postUpdateControls();
}

void IXBranchInspector::updateControls()
{
    // The flags are settled before the test for views, so title and sections follow even while no
    // controls exist. The view is announced as changed only if the answer differs: when one of two
    // selected roots moves down, a root is still selected and the sections stay.
    if (m_levelsMayHaveChanged) {
        m_levelsMayHaveChanged = false;
        const bool hasRootBranches = std::any_of(branches().begin(), branches().end(),
                                                 [](const auto& branch) { return branch->level() == 0; });
        if (hasRootBranches != m_hasRootBranches) {
            m_hasRootBranches = hasRootBranches;
            notifyInspectorViewUpdate();
        }
    }
    if (m_boundaryMayHaveChanged) {
        m_boundaryMayHaveChanged = false;
        const bool hasBoundary = computeHasBoundary();
        if (hasBoundary != m_hasBoundary) {
            m_hasBoundary = hasBoundary;
            notifyInspectorViewUpdate();
        }
    }
    if (!m_containerView) return;
    // The date display is set before the dates are shown below, so that they appear in the format
    // of the current time scale.
    setupTimescale();
    m_bindings.refresh();
    // The font button has no binding, so its state is set by hand here.
    m_fontButton->setEnabled(!branches().empty() && controller() && controller()->canShowFontPanel());

    m_dateFields->show(branches(), m_gatheredDates ? &*m_gatheredDates : nullptr);
}

// --- Reads and writes ---

bool IXBranchInspector::computeHasBoundary() const
{
    // Differing values count as no boundary, the opposite of how branchHasFrame() treats differing
    // frame types.
    const IXMixedValue<bool> show = m_styles.read(IXStyle::BoundaryShow);
    return show.hasValue() && show.value();
}

IXMixedValue<QString> IXBranchInspector::branchTitle() const
{
    return IXMixedAttribute(branches(), [](IXBranchNode& b) { return b.title(); });
}

bool IXBranchInspector::branchHasFrame() const
{
    // Type 0 counts as no frame, and so does a type without a value, as with nothing selected.
    const IXMixedValue<int> type = m_styles.read(IXStyle::BranchFrameType);
    if (type.isMultipleValues()) return true;
    return type.hasValue() && type.value() != 0;
}

IXMixedValue<bool> IXBranchInspector::branchIncludeInExport() const
{
    // The gathered answer spares a walk over the selection as long as no selected branch has sent
    // a notice.
    if (m_gatheredExport) return *m_gatheredExport;
    return IXMixedAttribute(branches(), [](IXBranchNode& b) { return b.includeInExport(); });
}

void IXBranchInspector::setBranchTitle(const QString& title)
{
    // write() puts the whole loop over the branches into one undo group; when called from the
    // bound field, this group nests inside the one the binding opened.
    m_bindings.write([&] {
        IXSetAttribute(
            branches(), [](IXBranchNode& b, const QString& v) { b.setTitle(v); }, title);
    });
}

void IXBranchInspector::setBranchIncludeInExport(bool include)
{
    m_bindings.write([&] {
        IXSetAttribute(
            branches(), [](IXBranchNode& b, bool v) { b.setIncludeInExport(v); }, include);
    });
}

// --- Dates ---

QLineEdit* IXBranchInspector::beginDateField() const
{
    // Null until inspectorView() has built the views, so callers have to test it.
    return m_dateFields ? m_dateFields->beginField() : nullptr;
}

QLineEdit* IXBranchInspector::endDateField() const
{
    return m_dateFields ? m_dateFields->endField() : nullptr;
}

void IXBranchInspector::setupTimescale()
{
    // The date methods are public and may be called before the views exist; they then do nothing.
    if (m_dateFields) m_dateFields->setupTimescale();
}

void IXBranchInspector::beginDateAction()
{
    if (m_dateFields) m_dateFields->beginDateAction();
}

void IXBranchInspector::endDateAction()
{
    if (m_dateFields) m_dateFields->endDateAction();
}
