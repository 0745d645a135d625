/*
 * Shows and edits what the selected branches have in common: title, text, lines, boundary, export
 * and dates. selectionWillChange() clears the state kept for the old selection;
 * selectionDidChange() then collects the branches and the layout's style sheet and starts
 * observing the document. Notices from the model only set flags and post a refresh, and
 * updateControls() later settles those flags and has the bindings read their getters again. Style
 * attributes are read through readStyles() over a cached list of distinct styles and written
 * through writeStyles(), which goes branch by branch inside one undo step and then drops that
 * cache.
 */
#include "Inspectors/IXBranchInspector.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Inspectors/IXColorWell.h"
#include "Inspectors/IXDateFields.h"
#include "Inspectors/IXInspectedController.h"
#include "Inspectors/IXInspectorForms.h"
#include "Inspectors/IXInspectorView.h"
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

IXBranchInspector::IXBranchInspector()
    : m_bindings([this] { return undoManager(); })
{
}

// Observing ends first, so that the document's broadcaster is not left with a pointer to a
// destroyed inspector.
IXBranchInspector::~IXBranchInspector()
{
    stopObserving();
    m_dateFields.reset();
    // inspectorView() takes sections out of the container, and those have no parent to delete
    // them, so each is deleted by hand. A section still in the container leaves it as it dies, so
    // deleting the container afterwards does not delete it twice. The QPointers read null for a
    // widget that is already gone.
    for (const QPointer<QWidget>& section : m_sections) delete section.data();
    delete m_containerView.data();
}

// With exactly one branch selected, m_hasRootBranches speaks of that very branch. Two selected
// root branches give the plain "Branch".
QString IXBranchInspector::inspectorTitle() const
{
    return m_hasRootBranches && m_branches.size() == 1 ? localized("Root Branch") : localized("Branch");
}

// --- Views ---

void IXBranchInspector::makeViews()
{
    m_containerView = new IXInspectorView;
    m_containerView->resize(100, 100);
    QFormLayout* form = nullptr;

    // Each makeSection() call points form at the new section, so the rows that follow land in the
    // section made last. Moving an addRow() past the next makeSection() moves its control to
    // another section.
    m_textColorsView = makeSection(QStringLiteral("IXBranchTextColorsSection"), &form);
    m_titleField = new QLineEdit;
    form->addRow(localized("Title:"), m_titleField);
    m_alignmentPopUp = new QComboBox;
    // The values are the paragraph alignments (left 0, right 1, centre 2, justified 3, natural 4).
    const std::pair<const char*, int> alignments[]
        = {{"Left", 0}, {"Center", 2}, {"Right", 1}, {"Justified", 3}, {"Natural", 4}};
    // The value travels as the item's data because it differs from the position in the list:
    // "Center" is at index 1 but stands for 2.
    for (const auto& [text, value] : alignments) m_alignmentPopUp->addItem(localized(text), value);
    form->addRow(localized("Alignment:"), m_alignmentPopUp);
    m_textColorWell = new IXColorWell;
    m_textBgColorWell = new IXColorWell;
    form->addRow(localized("Text colors:"),
                 IXInspectorForms::wellsRow({{m_textColorWell, localized("Text color")},
                                             {m_textBgColorWell, localized("Text background color")}}));
    m_fontButton = new QPushButton(localized("Font..."));
    m_fontButton->setObjectName(QStringLiteral("IXBranchFontButton"));
    // In a dialog, an auto-default button could be pressed by Return typed in one of the fields.
    m_fontButton->setAutoDefault(false);
    form->addRow(localized("Font:"), m_fontButton);
    // The controller is asked again at the click, since the button's enabled state dates from the
    // last updateControls().
    PLExceptionBoundary::connect(m_fontButton, &QPushButton::clicked, this, [this] {
        if (IXInspectedController* inspected = controller(); inspected && inspected->canShowFontPanel())
            inspected->showFontPanel();
    });

    m_outlineView = makeSection(QStringLiteral("IXBranchOutlineSection"), &form);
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
    // The cast is unchecked, so it holds only while wellsRow() lays its row out with a
    // QHBoxLayout. Index 1 makes the width box the row's second item.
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
    const std::pair<const char*, int> dashes[]
        = {{"Solid", 0}, {"Dotted", 1}, {"Dashed", 2}, {"Dash-dot", 3}, {"Dash-dot-dot", 4}};
    for (const auto& [text, value] : dashes) m_boundaryStylePopUp->addItem(localized(text), value);
    form->addRow(localized("Style:"), m_boundaryStylePopUp);
    m_boundaryWidthBox = IXInspectorForms::spinBox(1, 5, 0.5);
    form->addRow(localized("Width:"), m_boundaryWidthBox);
    m_boundaryRoundnessBox = IXInspectorForms::spinBox(0, 100, 1);
    form->addRow(localized("Roundness:"), m_boundaryRoundnessBox);

    m_timeinfoView = makeSection(QStringLiteral("IXBranchDatesSection"), &form);
    // The date fields are not in the bindings but get three callbacks: the branches, taken from
    // the selection at each call; a writer that goes through m_bindings.write(), so that a date
    // edit is one undo step like the other edits; and the time scale type, which is 0 without a
    // controller or document.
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

    // Every section has to be listed here, shown or not: the destructor deletes from this list,
    // and a section outside the container has no other owner.
    m_sections = {m_textColorsView, m_outlineView, m_branchLineView, m_optionsView, m_boundaryView, m_timeinfoView};
    for (const QPointer<QWidget>& section : m_sections) section->adjustSize();
    bindControls();
}

// Runs once, at the end of makeViews(), when all the controls exist. The lambdas hold this and
// call the public-style getters and setters below, so a control and a direct call take the same
// path to the model.
void IXBranchInspector::bindControls()
{
    IXBindings& b = m_bindings;
    b.bind(
        m_titleField, [this] { return branchTitle(); }, [this](const QString& v) { setBranchTitle(v); });
    b.bind(
        m_alignmentPopUp, [this] { return branchTextAlignment(); }, [this](int v) { setBranchTextAlignment(v); });
    b.bind(
        m_textColorWell, [this] { return branchTextFgColor(); }, [this](const PLColor& v) { setBranchTextFgColor(v); });
    b.bind(
        m_textBgColorWell, [this] { return branchTextBgColor(); },
        [this](const PLColor& v) { setBranchTextBgColor(v); });
    b.bind(
        m_frameColorWell, [this] { return branchFrameColor(); }, [this](const PLColor& v) { setBranchFrameColor(v); });
    b.bind(
        m_frameFill1Well, [this] { return branchFrameFillColor1(); },
        [this](const PLColor& v) { setBranchFrameFillColor1(v); });
    b.bind(
        m_frameFill2Well, [this] { return branchFrameFillColor2(); },
        [this](const PLColor& v) { setBranchFrameFillColor2(v); });
    b.bind(
        m_lineColorWell, [this] { return branchLineColor(); }, [this](const PLColor& v) { setBranchLineColor(v); });
    b.bind(
        m_lineWidthBox, [this] { return branchLineWidth(); }, [this](double v) { setBranchLineWidth(v); });
    // Both boxes stand for the same attribute but live in different sections: one is shown in the
    // outline layout, the other in the remaining layouts when no root branch is selected.
    for (QCheckBox* box : {m_exportBox, m_outlineExportBox})
        b.bind(
            box, [this] { return branchIncludeInExport(); }, [this](bool v) { setBranchIncludeInExport(v); });
    b.bind(
        m_boundaryShowBox, [this] { return branchBoundaryShow(); }, [this](bool v) { setBranchBoundaryShow(v); });
    b.bind(
        m_boundaryLineColorWell, [this] { return boundaryLineColor(); },
        [this](const PLColor& v) { setBoundaryLineColor(v); });
    b.bind(
        m_boundaryFillColorWell, [this] { return boundaryFillColor(); },
        [this](const PLColor& v) { setBoundaryFillColor(v); });
    b.bind(
        m_boundaryStylePopUp, [this] { return boundaryLineStyle(); }, [this](int v) { setBoundaryLineStyle(v); });
    b.bind(
        m_boundaryWidthBox, [this] { return boundaryLineWidth(); }, [this](double v) { setBoundaryLineWidth(v); });
    b.bind(
        m_boundaryRoundnessBox, [this] { return boundaryLineRoundness(); },
        [this](double v) { setBoundaryLineRoundness(v); });
}

// Answers the same container each time, made on the first call, and fills it anew with the
// sections that suit the layout and the selection. The section widgets are reused, so their
// bindings stay in force.
QWidget* IXBranchInspector::inspectorView()
{
    if (!m_containerView) makeViews();
    // Only direct children are taken out; a deeper search would also tear the controls from their
    // sections. findChildren() answers a list of its own, so changing parents during the loop is
    // fine.
    for (QWidget* child : m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    QList<QWidget*> sections;
    // The outline layout is tested first, so root branches get the export box there too. In other
    // layouts a single root branch in the selection is enough to hide the line, options and
    // boundary sections: one root and three others selected show only text and dates.
    const int layout = controller() ? controller()->documentLayout() : 0;
    if (layout == OutlineLayout)
        sections = {m_textColorsView, m_outlineView, m_timeinfoView};
    else if (m_hasRootBranches)
        sections = {m_textColorsView, m_timeinfoView};
    else {
        sections = {m_textColorsView, m_branchLineView, m_timeinfoView, m_optionsView};
        if (m_hasBoundary) sections.append(m_boundaryView);
    }
    for (QWidget* section : sections) {
        // Qt hides a widget when its parent changes, so show() has to come after setParent().
        section->setParent(m_containerView);
        section->show();
    }
    // Tiling comes last, when the sections to arrange are in place.
    m_containerView->tile();
    return m_containerView;
}

// Null until inspectorView() has been called once.
IXInspectorView* IXBranchInspector::containerView() const
{
    return m_containerView;
}

// Read from the container's children rather than from m_sections, which also lists the sections
// not on show.
QList<QWidget*> IXBranchInspector::shownSections() const
{
    if (!m_containerView) return {};
    return m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// --- Selection and notices ---

void IXBranchInspector::selectionWillChange()
{
    // Everything derived from the old selection goes here, pending flags included, so that a
    // notice about the old branches cannot make the next refresh recompute for the new ones. A new
    // cached member needs its reset here as well.
    stopObserving();
    m_branches.clear();
    m_branchIds.clear();
    m_branchIdsMade = false;
    m_layoutSheet.reset();
    m_layoutStyles.clear();
    m_layoutStylesValid = false;
    m_hasRootBranches = false;
    m_hasBoundary = false;
    m_boundaryMayHaveChanged = false;
    m_levelsMayHaveChanged = false;
}

// Relies on selectionWillChange() having run before it, as the assertion states; otherwise
// branches would be added to those of the old selection.
void IXBranchInspector::selectionDidChange()
{
    PL_ASSERT(m_branches.empty());
    // Posted ahead of the early returns, so that the controls are also refreshed when the new
    // selection leaves nothing to inspect.
    postUpdateControls();
    IXInspectedController* bound = controller();
    // In the print layout m_branches stays empty even if branches are selected, and readStyles()
    // then answers noSelection().
    if (!bound || bound->documentLayout() == PrintLayout) return;
    const std::shared_ptr<IXLayoutNode> layout = bound->layoutNode();
    if (!layout) return;
    // Straight from the selection's list: a large selection is copied once, and membership is
    // asked of the selection's own set.
    const IXSelection::NodeList& nodes = selection().nodes();
    m_branches.reserve(std::size_t(nodes.size()));
    for (const auto& node : nodes) {
        if (!node->isBranch()) continue;
        // The static cast is valid only because isBranch() was checked just above.
        m_branches.push_back(std::static_pointer_cast<IXBranchNode>(node));
        if (node->level() == 0) m_hasRootBranches = true;
    }
    if (m_branches.empty()) return;
    // The sheet must be set before computeHasBoundary(), which reads through it: with a null sheet
    // readStyles() answers notApplicable() and the boundary would count as not shown.
    m_layoutSheet = layout->styleSheet();
    m_hasBoundary = computeHasBoundary();
    if (const std::shared_ptr<IXDocumentNode> document = bound->documentNode()) {
        // The document is remembered only once the inspector is registered with it, so
        // stopObserving() undoes exactly that registration even if the controller has another
        // document by then.
        if (UTBroadcaster* broadcaster = document->observers()) {
            broadcaster->addObserver(this);
            m_observedDocument = document;
        }
    }
}

// Harmless to call again: after the first call m_observedDocument is empty and lock() gives null.
// The same happens if the document has already been destroyed.
void IXBranchInspector::stopObserving()
{
    if (const std::shared_ptr<IXDocumentNode> document = m_observedDocument.lock())
        if (UTBroadcaster* broadcaster = document->observers()) broadcaster->removeObserver(this);
    m_observedDocument.reset();
}

// These are the notices handled by the three notifiedOf methods below, so a further handler needs
// its selector in this list.
bool IXBranchInspector::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXNodeDetach, IXBranchNodeDidChangeProperty, IXStyleNodeDidChangeProperty});
}

// One detached branch gives up the whole selection, even if other selected branches are still in
// the tree.
void IXBranchInspector::notifiedOfNodeDetach(IXNode* node)
{
    if (isSelectedBranch(node)) setSelection(IXSelection());
}

void IXBranchInspector::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    if (!isSelectedBranch(branch)) return;
    // A branch moved to or from the top: title and sections follow at the refresh, once
    // however many branches moved.
    if (property == IXProperties::Level) m_levelsMayHaveChanged = true;
    // Other properties need no flag of their own, because updateControls() has the bindings read
    // their values afresh.
    postUpdateControls();
}

// The test for empty comes first and also covers the print layout, where the selection may hold
// branches that are not inspected. isBranch() is called only on a node the selection contains.
bool IXBranchInspector::isSelectedBranch(const IXNode* node) const
{
    return !m_branches.empty() && selection().containsNode(node) && node->isBranch();
}

bool IXBranchInspector::isSelectedStyle(const IXStyleNode* style)
{
    // Master and shared styles stand for every branch that inherits from them.
    if (style->refId().isEmpty()) return true;
    // The set of ids is made at the first notice that needs it and kept until the selection
    // changes. With 500 branches and 500 style notices that is one pass and 500 lookups instead of
    // up to 250,000 comparisons. A separate flag records that it was made, since the set is
    // rightly empty when no branch has an id.
    if (!m_branchIdsMade) {
        m_branchIdsMade = true;
        m_branchIds.reserve(qsizetype(m_branches.size()));
        for (const auto& branch : m_branches)
            if (!branch->existingUniqueId().isEmpty()) m_branchIds.insert(branch->existingUniqueId());
    }
    return m_branchIds.contains(style->refId());
}

// The property is ignored: a change of any kind to a style that concerns the selection drops the
// cached styles.
void IXBranchInspector::notifiedOfStyleNode(IXStyleNode* style, const QString&)
{
    if (!style || !isSelectedStyle(style)) return;
    // The boundary flag is recomputed once at the refresh, not per notice: a change of many
    // styles sends one notice each.
    m_layoutStylesValid = false;
    m_boundaryMayHaveChanged = true;
    postUpdateControls();
}

// Each flag is cleared before its work is done, so a notice that arrives meanwhile marks it again
// for the next refresh. The view update is asked for only when the answer really differs: a branch
// going from level 2 to level 3 sets the flag but leaves the sections alone.
void IXBranchInspector::updateControls()
{
    if (m_levelsMayHaveChanged) {
        m_levelsMayHaveChanged = false;
        const bool hasRootBranches = std::any_of(m_branches.begin(), m_branches.end(),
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
    // The flags are settled before this return, so the title and the first inspectorView() are
    // right even if no controls exist yet.
    if (!m_containerView) return;
    setupTimescale();
    m_bindings.refresh();
    // The font button and the date fields are outside the bindings, so m_bindings.refresh() does
    // not reach them and they are brought up to date here.
    m_fontButton->setEnabled(!m_branches.empty() && controller() && controller()->canShowFontPanel());

    m_dateFields->show(m_branches);
}

// --- Reads and writes ---

IXStyleSheetNode* IXBranchInspector::layoutStyleSheet() const
{
    // The pointer is borrowed from m_layoutSheet, which is released at the next selection change.
    return m_layoutSheet.get();
}

// Made on first use after a change and then shared by the getters, so one refresh collects the
// styles once. If 300 branches share 2 styles, each getter looks at 2 objects. The reference is to
// the member itself, whose contents change when the cache is rebuilt.
const std::vector<std::shared_ptr<const IXStyleNode>>& IXBranchInspector::layoutStyles() const
{
    if (!m_layoutStylesValid) {
        m_layoutStylesValid = true;
        m_layoutStyles.clear();
        if (m_layoutSheet) {
            std::vector<std::shared_ptr<const IXStyleNode>> styles;
            styles.reserve(m_branches.size());
            // Reading goes through styleForReading(), since styleForNode(), used for writing, may
            // give a branch a style of its own, and merely showing a value must not do that.
            for (const auto& branch : m_branches) styles.push_back(m_layoutSheet->styleForReading(branch.get()));
            m_layoutStyles = IXDistinctObjects(std::move(styles));
        }
    }
    return m_layoutStyles;
}

// The order of the tests decides the marker: no branches means no selection, while branches
// without a style sheet mean the attribute does not apply.
template <typename T, typename Getter> IXMixedValue<T> IXBranchInspector::readStyles(Getter getter) const
{
    if (m_branches.empty()) return IXMixedValue<T>::noSelection();
    if (!m_layoutSheet) return IXMixedValue<T>::notApplicable();
    return IXMixedAttribute(layoutStyles(), getter);
}

// Goes over the branches and not over layoutStyles(): three branches that read one shared style
// are a single entry there, but each has to be asked for its own writable style. Without a sheet
// it returns before an undo step is opened.
template <typename Setter> void IXBranchInspector::writeStyles(Setter setter)
{
    if (!m_layoutSheet) return;
    IXStyleSheetNode* sheet = m_layoutSheet.get();
    m_bindings.write([&] {
        for (const auto& branch : m_branches)
            if (const std::shared_ptr<IXStyleNode> style = sheet->styleForNode(branch.get())) setter(*style);
    });
    // The branches may now have styles of their own.
    m_layoutStylesValid = false;
}

// Counts as shown only when the styles agree on it. If two show a boundary and one does not, there
// is no single value and the boundary section stays away.
bool IXBranchInspector::computeHasBoundary() const
{
    const IXMixedValue<bool> show = readStyles<bool>([](const IXStyleNode& s) { return s.boundaryShow(); });
    return show.hasValue() && show.value();
}

// The title belongs to the branch and not to its style, so it is read without the style sheet.
IXMixedValue<QString> IXBranchInspector::branchTitle() const
{
    return IXMixedAttribute(m_branches, [](IXBranchNode& b) { return b.title(); });
}

IXMixedValue<int> IXBranchInspector::branchTextAlignment() const
{
    return readStyles<int>([](const IXStyleNode& s) { return s.branchTextAlignment(); });
}

IXMixedValue<PLColor> IXBranchInspector::branchTextFgColor() const
{
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.branchTextColor(); });
}

IXMixedValue<PLColor> IXBranchInspector::branchTextBgColor() const
{
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.branchTextBackgroundColor(); });
}

// Mixed types count as a frame: if the types differ, at least one is not 0, so the frame colours
// still apply to some branch. This is the opposite of computeHasBoundary(), where mixed means no.
bool IXBranchInspector::branchHasFrame() const
{
    const IXMixedValue<int> type = readStyles<int>([](const IXStyleNode& s) { return s.branchFrameType(); });
    if (type.isMultipleValues()) return true;
    return type.hasValue() && type.value() != 0;
}

IXMixedValue<PLColor> IXBranchInspector::branchFrameColor() const
{
    // The test for empty keeps an empty selection from answering notApplicable(); it falls through
    // to readStyles(), which answers noSelection().
    if (!m_branches.empty() && !branchHasFrame()) return IXMixedValue<PLColor>::notApplicable();
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.branchFrameLineColor(); });
}

// Unlike the frame colour and the second fill, the first fill colour is offered whether or not
// there is a frame.
IXMixedValue<PLColor> IXBranchInspector::branchFrameFillColor1() const
{
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.branchFrameFillColor(); });
}

IXMixedValue<PLColor> IXBranchInspector::branchFrameFillColor2() const
{
    if (!m_branches.empty() && !branchHasFrame()) return IXMixedValue<PLColor>::notApplicable();
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.branchFrameFillAltColor(); });
}

IXMixedValue<PLColor> IXBranchInspector::branchLineColor() const
{
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.branchLineColor(); });
}

IXMixedValue<double> IXBranchInspector::branchLineWidth() const
{
    // The style holds a float while a spin box is bound to a double, so the mixed value is
    // converted as a whole.
    return IXInspectorForms::toDouble(readStyles<float>([](const IXStyleNode& s) { return s.branchLineWidth(); }));
}

IXMixedValue<bool> IXBranchInspector::branchIncludeInExport() const
{
    return IXMixedAttribute(m_branches, [](IXBranchNode& b) { return b.includeInExport(); });
}

IXMixedValue<bool> IXBranchInspector::branchBoundaryShow() const
{
    return readStyles<bool>([](const IXStyleNode& s) { return s.boundaryShow(); });
}

IXMixedValue<PLColor> IXBranchInspector::boundaryLineColor() const
{
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.boundaryLineColor(); });
}

IXMixedValue<PLColor> IXBranchInspector::boundaryFillColor() const
{
    return readStyles<PLColor>([](const IXStyleNode& s) { return s.boundaryFillColor(); });
}

IXMixedValue<int> IXBranchInspector::boundaryLineStyle() const
{
    return readStyles<int>([](const IXStyleNode& s) { return s.boundaryLineDash(); });
}

IXMixedValue<double> IXBranchInspector::boundaryLineWidth() const
{
    return IXInspectorForms::toDouble(readStyles<float>([](const IXStyleNode& s) { return s.boundaryLineWidth(); }));
}

IXMixedValue<double> IXBranchInspector::boundaryLineRoundness() const
{
    return IXInspectorForms::toDouble(
        readStyles<float>([](const IXStyleNode& s) { return s.boundaryLineRoundness(); }));
}

void IXBranchInspector::setBranchTitle(const QString& title)
{
    // A control's change already runs in an undo step and this one nests in it; called directly,
    // the setter still makes a single step for all the branches.
    m_bindings.write([&] {
        IXSetAttribute(
            m_branches, [](IXBranchNode& b, const QString& v) { b.setTitle(v); }, title);
    });
}

void IXBranchInspector::setBranchTextAlignment(int alignment)
{
    writeStyles([=](IXStyleNode& s) { s.setBranchTextAlignment(alignment); });
}

void IXBranchInspector::setBranchTextFgColor(const PLColor& color)
{
    // Capturing the colour by reference relies on write() running the change before it returns.
    // The same goes for the other colour setters.
    writeStyles([&](IXStyleNode& s) { s.setBranchTextColor(color); });
}

void IXBranchInspector::setBranchTextBgColor(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBranchTextBackgroundColor(color); });
}

void IXBranchInspector::setBranchFrameColor(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBranchFrameLineColor(color); });
}

void IXBranchInspector::setBranchFrameFillColor1(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBranchFrameFillColor(color); });
}

void IXBranchInspector::setBranchFrameFillColor2(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBranchFrameFillAltColor(color); });
}

void IXBranchInspector::setBranchLineColor(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBranchLineColor(color); });
}

void IXBranchInspector::setBranchLineWidth(double width)
{
    // Narrowing to float is exact for halves such as 2.5, but a width such as 0.1 is rounded.
    writeStyles([=](IXStyleNode& s) { s.setBranchLineWidth(float(width)); });
}

// Written to the branches themselves, like the title, so it works without a style sheet and leaves
// the cached styles valid.
void IXBranchInspector::setBranchIncludeInExport(bool include)
{
    m_bindings.write([&] {
        IXSetAttribute(
            m_branches, [](IXBranchNode& b, bool v) { b.setIncludeInExport(v); }, include);
    });
}

// Does not touch m_hasBoundary: the style's notice marks it, and updateControls() recomputes it
// and asks for the boundary section to be added or removed.
void IXBranchInspector::setBranchBoundaryShow(bool show)
{
    writeStyles([=](IXStyleNode& s) { s.setBoundaryShow(show); });
}

void IXBranchInspector::setBoundaryLineColor(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBoundaryLineColor(color); });
}

void IXBranchInspector::setBoundaryFillColor(const PLColor& color)
{
    writeStyles([&](IXStyleNode& s) { s.setBoundaryFillColor(color); });
}

void IXBranchInspector::setBoundaryLineStyle(int dash)
{
    // The number is written as given; the pop-up limits it to 0 to 4, so "Dashed" writes 2.
    writeStyles([=](IXStyleNode& s) { s.setBoundaryLineDash(dash); });
}

void IXBranchInspector::setBoundaryLineWidth(double width)
{
    writeStyles([=](IXStyleNode& s) { s.setBoundaryLineWidth(float(width)); });
}

void IXBranchInspector::setBoundaryLineRoundness(double roundness)
{
    writeStyles([=](IXStyleNode& s) { s.setBoundaryLineRoundness(float(roundness)); });
}

// --- Dates ---

QLineEdit* IXBranchInspector::beginDateField() const
{
    // The date fields are made with the views, so this and the methods below answer null or do
    // nothing until inspectorView() has been called.
    return m_dateFields ? m_dateFields->beginField() : nullptr;
}

QLineEdit* IXBranchInspector::endDateField() const
{
    return m_dateFields ? m_dateFields->endField() : nullptr;
}

void IXBranchInspector::setupTimescale()
{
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
