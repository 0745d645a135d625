/*
 * Shows and edits the settings of a whole map: its document data and the style of the layout on
 * screen. The widgets are made once, on the first inspectorView() call, and bound to getters,
 * setters or style properties; later calls only choose which sections sit in the container for the
 * current layout. A selection change drops the old style and document observer and then picks up
 * the new ones. Notices and selection changes ask for a refresh through postUpdateControls(), and
 * updateControls() fills the widgets. Style edits go through writeStyles(), while document,
 * timeline and print settings go to their own objects.
 */
#include "Inspectors/Inspectors/IXMindMapInspector.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXStyleNode.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXTimeScaleChange.h"
#include "MapLayout/IXPrintLayoutViewing.h"
#include "MapLayout/IXPrintingViewing.h"
#include "MapLayout/IXTimelineCell.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "UtilityWidgets/UTDateTimeCell.h"
#include "UtilityWidgets/UTDateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

QString localized(const char* text)
{
    return IXInspectorForms::localized(text);
}

QComboBox* popUp(std::initializer_list<std::pair<const char*, int>> items)
{
    auto* popUp = new QComboBox;
    for (const auto& [text, value] : items) popUp->addItem(localized(text), value);
    return popUp;
}

// A float setting shown as a whole number: 12.7 shows as 12.
IXMixedValue<double> truncated(const IXMixedValue<float>& value)
{
    // Truncation goes towards zero, like the int() conversion in the setters, so the number shown
    // is the one that a write of it stores.
    if (value.hasValue()) return IXMixedValue<double>(std::trunc(double(value.value())));
    return IXInspectorForms::marker<double>(value);
}

}  // namespace

// The bindings receive a function instead of the undo manager itself, so they can ask for the
// manager of the moment as the inspector moves between windows.
IXMindMapInspector::IXMindMapInspector()
    : m_bindings([this] { return undoManager(); })
{
    // Controls bound with bindStyle need a source of styles, which is this object through its
    // readableStyles and writeStyles.
    m_bindings.setStyleSource(this);
}

IXMindMapInspector::~IXMindMapInspector()
{
    stopObserving();
    // Sections that the current layout does not use have no parent, so deleting the container
    // alone would leak them. A section already destroyed with its parent leaves a null QPointer,
    // and deleting null does nothing. Sections deleted here first remove themselves from the
    // container.
    for (const QPointer<QWidget>& section : m_sections) delete section.data();
    delete m_containerView.data();
}

int IXMindMapInspector::layout() const
{
    // Without a controller the answer is 0, the same number as the mind map layout, so the title
    // and the choice of sections then follow that layout.
    return controller() ? controller()->documentLayout() : 0;
}

std::shared_ptr<IXDocumentNode> IXMindMapInspector::document() const
{
    return controller() ? controller()->documentNode() : nullptr;
}

QString IXMindMapInspector::inspectorTitle() const
{
    switch (layout()) {
    case 0:
        return localized("Mind Map View");
    case 1:
        return localized("Top Down View");
    case LeftRightLayout:
        return localized("Left Right View");
    case OutlineLayout:
        return localized("Outline View");
    case TimelineLayout:
        return localized("Timeline View");
    case PrintLayout:
        return localized("Print View");
    default:
        return localized("Inspector");
    }
}

// --- Views ---

void IXMindMapInspector::makeViews()
{
    m_containerView = new IXInspectorView;
    m_containerView->resize(100, 100);
    IXBindings& b = m_bindings;
    // Each section() call points this at a new form, so the rows of one section must be added
    // before the next section is made.
    QFormLayout* form = nullptr;

    m_documentInfoView = IXInspectorForms::section(QStringLiteral("IXMapDocumentInfoSection"), &form);
    m_authorField = new QLineEdit;
    form->addRow(localized("Author:"), m_authorField);
    m_lastModifiedLabel = new QLabel;
    // The date is for reading only and has no binding; updateControls() sets its text.
    form->addRow(localized("Modified:"), m_lastModifiedLabel);
    b.bind(
        m_authorField, [this] { return documentAuthor(); }, [this](const QString& v) { setDocumentAuthor(v); });

    m_displayView = IXInspectorForms::section(QStringLiteral("IXMapDisplaySection"), &form);
    m_connectionsBox = new QCheckBox(localized("Show branch connections"));
    m_wordWrapBox = new QCheckBox(localized("Wrap words"));
    form->addRow(QString(), m_connectionsBox);
    form->addRow(QString(), m_wordWrapBox);
    // bindStyle is enough where a control maps directly to one style property. The plain bind()
    // calls are for values that live elsewhere or need converting on the way.
    b.bindStyle(m_connectionsBox, IXStyle::DocumentShowsConnections);
    b.bindStyle(m_wordWrapBox, IXStyle::DocumentWordWrap);

    m_displayLRView = IXInspectorForms::section(QStringLiteral("IXMapLeftRightSection"), &form);
    m_orientationPopUp = popUp({{"Left to right", 0}, {"Right to left", 1}});
    form->addRow(localized("Orientation:"), m_orientationPopUp);
    b.bindStyle(m_orientationPopUp, IXStyle::DocumentLayoutOrientation);

    m_spacingView = IXInspectorForms::section(QStringLiteral("IXMapSpacingSection"), &form);
    m_verticalGapBox = IXInspectorForms::spinBox(0, 500, 1, 0);
    m_horizontalGapBox = IXInspectorForms::spinBox(0, 500, 1, 0);
    m_minLengthBox = IXInspectorForms::spinBox(0, 1000, 1, 0);
    form->addRow(localized("Vertical gap:"), m_verticalGapBox);
    form->addRow(localized("Horizontal gap:"), m_horizontalGapBox);
    form->addRow(localized("Minimum length:"), m_minLengthBox);
    // The gaps and the minimum length are stored as floats but edited as whole numbers, so they go
    // through accessors that cut off the fraction.
    b.bind(
        m_verticalGapBox, [this] { return documentVerticalBranchGap(); },
        [this](double v) { setDocumentVerticalBranchGap(v); });
    b.bind(
        m_horizontalGapBox, [this] { return documentHorizontalBranchGap(); },
        [this](double v) { setDocumentHorizontalBranchGap(v); });
    b.bind(
        m_minLengthBox, [this] { return documentMinimumBranchLength(); },
        [this](double v) { setDocumentMinimumBranchLength(v); });

    m_colorsView = IXInspectorForms::section(QStringLiteral("IXMapColorsSection"), &form);
    m_pageColorWell = new IXColorWell;
    m_textColorWell = new IXColorWell;
    m_branchFgWell = new IXColorWell;
    m_branchBgWell = new IXColorWell;
    form->addRow(localized("Page:"), IXInspectorForms::wellsRow({{m_pageColorWell, localized("Page color")}}));
    form->addRow(localized("Branches:"),
                 IXInspectorForms::wellsRow({{m_textColorWell, localized("Text color")},
                                             {m_branchFgWell, localized("Line color")},
                                             {m_branchBgWell, localized("Fill color")}}));
    b.bindStyle(m_pageColorWell, IXStyle::DocumentPageColor);
    b.bindStyle(m_textColorWell, IXStyle::BranchTextColor);
    b.bindStyle(m_branchFgWell, IXStyle::BranchLineColor);
    // This well has its own setter because choosing a fill writes two style properties.
    b.bind(
        m_branchBgWell, [this] { return documentBranchBgColor(); },
        [this](const PLColor& v) { setDocumentBranchBgColor(v); });

    m_timeinfoView = IXInspectorForms::section(QStringLiteral("IXMapTimeInfoSection"), &form);
    m_timeScalePopUp = popUp({{"Standard", 0}, {"Daily", 1}, {"Weekly", 2}, {"Historic", 3}, {"Geological", 4}});
    form->addRow(localized("Time scale:"), m_timeScalePopUp);
    b.bind(
        m_timeScalePopUp, [this] { return documentTimeScale(); }, [this](int v) { setDocumentTimeScale(v); });

    m_timelineView = IXInspectorForms::section(QStringLiteral("IXMapTimelineSection"), &form);
    m_levelDisplayBox = new QCheckBox(localized("Show levels"));
    m_showTitleBox = new QCheckBox(localized("Show title"));
    m_durationBarsBox = new QCheckBox(localized("Show duration bars"));
    m_timeBreaksBox = new QCheckBox(localized("Show time breaks"));
    for (QCheckBox* box : {m_levelDisplayBox, m_showTitleBox, m_durationBarsBox, m_timeBreaksBox})
        form->addRow(QString(), box);
    b.bindStyle(m_levelDisplayBox, IXStyle::TimelineLevelDisplay);
    b.bindStyle(m_showTitleBox, IXStyle::TimelineShowTitle);
    b.bindStyle(m_durationBarsBox, IXStyle::TimelineShowDurationBars);
    b.bindStyle(m_timeBreaksBox, IXStyle::TimelineShowTimeBreaks);

    m_timelineColorsView = IXInspectorForms::section(QStringLiteral("IXMapTimelineScaleSection"), &form);
    // The upper limit here only holds until updateControls() puts in the range of the real
    // timeline. The step of 10 is repeated there when the minimum is lowered by one step, so the
    // two numbers must change together.
    m_timelineScaleBox = IXInspectorForms::spinBox(0, 100000, 10, 0);
    form->addRow(localized("Scale:"), m_timelineScaleBox);
    m_timelinePageColorWell = new IXColorWell;
    form->addRow(localized("Page:"), IXInspectorForms::wellsRow({{m_timelinePageColorWell, localized("Page color")}}));
    b.bind(
        m_timelineScaleBox, [this] { return documentTimelineScale(); },
        [this](double v) { setDocumentTimelineScale(v); });
    // This is the same property as the page well of the colours section. The timeline shows this
    // section and not the other, so the two wells do not appear together.
    b.bindStyle(m_timelinePageColorWell, IXStyle::DocumentPageColor);

    m_outlineView = IXInspectorForms::section(QStringLiteral("IXMapOutlineSection"), &form);
    // Numbering schemes: one digit per level, repeating (1 decimal, 2/3 roman, 4/5 letters).
    m_numberingPopUp = popUp({{"None", 0}, {"1, 1.1, 1.1.1", 1}, {"I, A, 1, a", 3514}, {"i, a, 1", 241}});
    form->addRow(localized("Numbering:"), m_numberingPopUp);
    // The scheme is stored as the number itself. Read digit by digit, 3514 gives I, A, 1, a for
    // the first four levels, and 241 gives i, a, 1.
    b.bindStyle(m_numberingPopUp, IXStyle::DocumentNumbering);

    m_printOptionsView = IXInspectorForms::section(QStringLiteral("IXMapPrintSection"), &form);
    m_printOrientationPopUp = popUp({{"Portrait", 0}, {"Landscape", 1}});
    form->addRow(localized("Orientation:"), m_printOrientationPopUp);
    m_hCountBox = IXInspectorForms::spinBox(1, 50, 1, 0);
    m_vCountBox = IXInspectorForms::spinBox(1, 50, 1, 0);
    form->addRow(localized("Pages across:"), m_hCountBox);
    form->addRow(localized("Pages down:"), m_vCountBox);
    // The step is 0.05, so the box's real minimum lies 0.05 below PrintMapScaleMin, and two
    // decimals are needed to show each step.
    m_printScaleBox = IXInspectorForms::spinBox(PrintMapScaleMin, PrintMapScaleMax, 0.05, 2);
    form->addRow(localized("Scale:"), m_printScaleBox);
    m_actualSizeButton = new QPushButton(localized("Actual Size"));
    m_fitButton = new QPushButton(localized("Fit to Pages"));
    auto* buttons = new QWidget;
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {m_actualSizeButton, m_fitButton}) {
        button->setAutoDefault(false);
        buttonsLayout->addWidget(button);
    }
    form->addRow(QString(), buttons);
    m_docInfoBox = new QCheckBox(localized("Print document info"));
    m_printingAreaBox = new QCheckBox(localized("Print the selected branch only"));
    form->addRow(QString(), m_docInfoBox);
    form->addRow(QString(), m_printingAreaBox);
    PLExceptionBoundary::connect(m_actualSizeButton, &QPushButton::clicked, this, [this] { printActualSizeAction(); });
    PLExceptionBoundary::connect(m_fitButton, &QPushButton::clicked, this, [this] { printScaleToFitPagesAction(); });
    b.bindStyle(m_printOrientationPopUp, IXStyle::PrintPageOrientation);
    b.bindStyle(m_hCountBox, IXStyle::PrintPageHCount);
    b.bindStyle(m_vCountBox, IXStyle::PrintPageVCount);
    b.bindStyle(m_printScaleBox, IXStyle::PrintPageScale);
    b.bindStyle(m_docInfoBox, IXStyle::PrintShowDocInfo);
    // This setting belongs to the print layout view and not to a style, hence the accessors.
    b.bind(
        m_printingAreaBox, [this] { return printingArea(); }, [this](bool v) { setPrintingArea(v); });

    // The destructor deletes the sections by this list. A new section must be entered here, and
    // also in inspectorView() to be seen; left out of this list, it would leak whenever it is
    // outside the container.
    m_sections = {m_documentInfoView, m_printOptionsView, m_timeinfoView,  m_timelineView, m_timelineColorsView,
                  m_outlineView,      m_displayView,      m_displayLRView, m_spacingView,  m_colorsView};
    for (const QPointer<QWidget>& section : m_sections) section->adjustSize();
}

QWidget* IXMindMapInspector::inspectorView()
{
    if (!m_containerView) makeViews();
    // The old sections have to leave the container, as its tile() shows every direct child and
    // would bring back sections that were merely hidden. They stay alive without a parent until a
    // later call needs them or the destructor deletes them.
    for (QWidget* child : m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    QList<QWidget*> sections = {m_documentInfoView};
    switch (layout()) {
    case PrintLayout:
        sections << m_printOptionsView;
        break;
    case TimelineLayout:
        sections << m_timeinfoView << m_timelineView << m_timelineColorsView;
        break;
    case OutlineLayout:
        sections << m_timeinfoView << m_outlineView;
        break;
    default:
        // The map layouts come here, as does any layout number without a case of its own. Only the
        // left-right layout adds the orientation section, placed right after the display options.
        sections << m_displayView;
        if (layout() == LeftRightLayout) sections << m_displayLRView;
        sections << m_spacingView << m_timeinfoView << m_colorsView;
        break;
    }
    for (QWidget* section : sections) {
        // A new child goes to the end of the container's list and tile() stacks in that order, so
        // the order of this list is the order on screen.
        section->setParent(m_containerView);
        // Changing a widget's parent hides it, so it has to be shown again.
        section->show();
    }
    m_containerView->tile();
    return m_containerView;
}

QList<QWidget*> IXMindMapInspector::shownSections() const
{
    // Before the first inspectorView() call there is no container, and the answer is an empty
    // list.
    if (!m_containerView) return {};
    return m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// --- Selection and notices ---

void IXMindMapInspector::controllerDidChange()
{
    // The style is the new window's, whatever its selection.
    reloadSelection();
}

void IXMindMapInspector::selectionWillChange()
{
    // The observer is removed and the style let go before the selection moves on, so a style write
    // that arrives in between finds no style and does nothing.
    stopObserving();
    m_style.reset();
    m_readableStyles.clear();
}

void IXMindMapInspector::selectionDidChange()
{
    if (IXInspectedController* bound = controller()) {
        std::shared_ptr<IXLayoutNode> layoutNode;
        // While printing, the style comes from the layout node of the printing view. If there is
        // no such view the style stays empty, even though the window may have another layout node.
        if (bound->documentLayout() == PrintLayout)
            layoutNode = bound->printingView() ? bound->printingView()->layoutNode() : nullptr;
        else
            layoutNode = bound->layoutNode();
        if (layoutNode) m_style = layoutNode->style();
        // The list holds exactly one style or none, since a window shows a single layout at a
        // time.
        if (m_style) m_readableStyles = {m_style};
        if (const std::shared_ptr<IXDocumentNode> node = bound->documentNode()) {
            if (UTBroadcaster* broadcaster = node->observers()) {
                broadcaster->addObserver(this);
                // Remembered so that stopObserving() can unregister from this very document, even
                // when the controller has since moved to another one.
                m_observedDocument = node;
            }
        }
    }
    // The refresh is asked for without a controller as well, so that the controls stop showing the
    // previous window's values.
    postUpdateControls();
}

void IXMindMapInspector::stopObserving()
{
    // The reference is weak and does not keep the document alive. If the document is gone there is
    // nothing left to unregister from.
    if (const std::shared_ptr<IXDocumentNode> node = m_observedDocument.lock())
        if (UTBroadcaster* broadcaster = node->observers()) broadcaster->removeObserver(this);
    m_observedDocument.reset();
}

bool IXMindMapInspector::respondsToSelector(std::string_view selector) const
{
    // These are the three notices that the handlers below deal with.
    return isAnyOf(selector, {IXNodeDetach, IXStyleNodeDidChangeProperty, IXDocumentNodeDidChangeProperty});
}

void IXMindMapInspector::notifiedOfNodeDetach(IXNode* node)
{
    // m_style shares ownership and would keep a detached style alive and editable, so the
    // selection is emptied. Detached nodes other than this style are ignored.
    if (m_style && node == m_style.get()) setSelection(IXSelection());
}

void IXMindMapInspector::notifiedOfStyleNode(IXStyleNode*, const QString&)
{
    // The layout's style inherits from the document's and the master styles: any style
    // may show through. The refresh is one per turn however many notices come.
    postUpdateControls();
}

void IXMindMapInspector::notifiedOfDocumentNode(IXDocumentNode*, const QString&)
{
    postUpdateControls();
}

void IXMindMapInspector::updateControls()
{
    // Refreshes can be asked for before the views exist, and then there is nothing to fill.
    if (!m_containerView) return;
    // The scale's range is the timeline's (one step below it for the markers' text). A stored
    // scale outside it is shown clamped, not written back: showing the timeline is no edit.
    if (documentTimelineScale().hasValue()) {
        // Narrowing the range may clamp the box's current number and emit a change, which the
        // binding would take for an edit and write to the timeline.
        const QSignalBlocker quiet(m_timelineScaleBox);
        // For a timeline from 200 to 5000 the box accepts 190 to 5000. The range must be set
        // before the refresh below, or the new length could be clamped to the range of the
        // previous timeline.
        m_timelineScaleBox->setRange(documentTimelineScaleMin() - 10, documentTimelineScaleMax());
    }
    m_bindings.refresh();
    m_lastModifiedLabel->setText(documentLastModified());
    const bool printing = controller() && controller()->offersPrintingView();
    // Actual size is written into the layout's style and so needs one, whereas fitting is done by
    // the printing view itself.
    m_actualSizeButton->setEnabled(printing && m_style);
    m_fitButton->setEnabled(printing);
    m_printingAreaBox->setEnabled(printingAreaEnabled());
}

// --- Properties ---

const std::vector<std::shared_ptr<const IXStyleNode>>& IXMindMapInspector::readableStyles(IXMixedState* marker) const
{
    // The one reason for an empty list here is that no style is selected, so the marker does not
    // depend on anything else.
    if (marker) *marker = IXMixedState::NoSelection;
    return m_readableStyles;
}

void IXMindMapInspector::writeStyles(const std::function<void(IXStyleNode&)>& setter)
{
    // Returning before m_bindings.write() means that no write is started when there is no style to
    // change.
    if (!m_style) return;
    m_bindings.write([&] { setter(*m_style); });
}

IXMixedValue<QString> IXMindMapInspector::documentAuthor() const
{
    const std::shared_ptr<IXDocumentNode> node = document();
    // The missing document is reported as a marker and not as empty text, which would look like a
    // document whose author is blank.
    if (!node) return IXMixedValue<QString>::noSelection();
    return IXMixedValue<QString>(node->userName());
}

void IXMindMapInspector::setDocumentAuthor(const QString& author)
{
    if (const std::shared_ptr<IXDocumentNode> node = document()) m_bindings.write([&] { node->setUserName(author); });
}

QString IXMindMapInspector::documentLastModified() const
{
    const std::shared_ptr<IXDocumentNode> node = document();
    if (!node) return {};
    const QDateTime date = node->modificationDate();
    // The label stays blank for an invalid date, just as it does without a document.
    if (!date.isValid()) return {};
    return QLocale().toString(date.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + QLocale().toString(date.time(), QLocale::ShortFormat);
}

IXMixedValue<double> IXMindMapInspector::documentVerticalBranchGap() const
{
    return truncated(read<float>([](const IXStyleNode& s) { return s.value(IXStyle::DocumentGapVertical); }));
}

void IXMindMapInspector::setDocumentVerticalBranchGap(double gap)
{
    // The fraction is cut off before storing, so 12.9 becomes 12.0.
    writeStyles([=](IXStyleNode& s) { s.setValue(IXStyle::DocumentGapVertical, float(int(gap))); });
}

IXMixedValue<double> IXMindMapInspector::documentHorizontalBranchGap() const
{
    return truncated(read<float>([](const IXStyleNode& s) { return s.value(IXStyle::DocumentGapHorizontal); }));
}

void IXMindMapInspector::setDocumentHorizontalBranchGap(double gap)
{
    writeStyles([=](IXStyleNode& s) { s.setValue(IXStyle::DocumentGapHorizontal, float(int(gap))); });
}

IXMixedValue<double> IXMindMapInspector::documentMinimumBranchLength() const
{
    return truncated(read<float>([](const IXStyleNode& s) { return s.value(IXStyle::DocumentBranchMinLength); }));
}

void IXMindMapInspector::setDocumentMinimumBranchLength(double length)
{
    writeStyles([=](IXStyleNode& s) { s.setValue(IXStyle::DocumentBranchMinLength, float(int(length))); });
}

IXMixedValue<PLColor> IXMindMapInspector::documentBranchBgColor() const
{
    return read<PLColor>([](const IXStyleNode& s) { return s.value(IXStyle::BranchFrameFillColor); });
}

void IXMindMapInspector::setDocumentBranchBgColor(const PLColor& color)
{
    // A fill is stored fully opaque: a half transparent red becomes solid red. A null colour is
    // passed on as it is, so that it stays null and does not turn into a real colour.
    const PLColor opaque = color.isNull() ? color : color.withAlpha(1);
    writeStyles([&](IXStyleNode& s) {
        s.setValue(IXStyle::BranchFrameFillColor, opaque);
        // The second fill colour is cleared in the same write, so an earlier one does not remain
        // beside the new fill. The lambda refers to a local variable, so it has to run before this
        // method returns.
        s.setValue(IXStyle::BranchFrameFillAltColor, PLColor::clear());
    });
}

double IXMindMapInspector::documentTimelineScaleMin() const
{
    IXTimelineCell* cell = controller() ? controller()->timelineCell() : nullptr;
    // The 0 without a timeline cell is not used as a range, because updateControls() asks for the
    // limits only when documentTimelineScale() has a value, which takes a cell.
    return cell ? cell->timelineLengthMin() : 0.0;
}

double IXMindMapInspector::documentTimelineScaleMax() const
{
    IXTimelineCell* cell = controller() ? controller()->timelineCell() : nullptr;
    return cell ? cell->timelineLengthMax() : 0.0;
}

IXMixedValue<double> IXMindMapInspector::documentTimelineScale() const
{
    IXTimelineCell* cell = controller() ? controller()->timelineCell() : nullptr;
    // Besides giving the box its marker, this result makes updateControls() leave the box's range
    // alone.
    if (!cell) return IXMixedValue<double>::noSelection();
    return IXMixedValue<double>(cell->timelineLength());
}

void IXMindMapInspector::setDocumentTimelineScale(double scale)
{
    IXTimelineCell* cell = controller() ? controller()->timelineCell() : nullptr;
    // The length is passed on as a whole number, so 250.9 becomes 250.
    if (cell) m_bindings.write([&] { cell->setTimelineLength(int(scale)); });
}

bool IXMindMapInspector::printingAreaEnabled() const
{
    IXPrintLayoutViewing* printLayout = controller() ? controller()->printLayoutView() : nullptr;
    // The box is usable only if there is a print layout view and that view agrees.
    return printLayout && printLayout->printingAreaEnabled();
}

IXMixedValue<bool> IXMindMapInspector::printingArea() const
{
    IXPrintLayoutViewing* printLayout = controller() ? controller()->printLayoutView() : nullptr;
    // A window without a print layout view has no such setting at all, which is a different case
    // from having no selection.
    if (!printLayout) return IXMixedValue<bool>::notApplicable();
    return IXMixedValue<bool>(printLayout->printingArea());
}

void IXMindMapInspector::setPrintingArea(bool limited)
{
    // The value is handed straight to the view and does not pass through m_bindings.write() as the
    // style edits do.
    if (IXPrintLayoutViewing* printLayout = controller() ? controller()->printLayoutView() : nullptr)
        printLayout->setPrintingArea(limited);
}

IXMixedValue<int> IXMindMapInspector::documentTimeScale() const
{
    const std::shared_ptr<IXDocumentNode> node = document();
    if (!node) return IXMixedValue<int>::noSelection();
    return IXMixedValue<int>(node->timeScaleType());
}

void IXMindMapInspector::setDocumentTimeScale(int type)
{
    const std::shared_ptr<IXDocumentNode> node = document();
    // Choosing the current scale again ends here, so the user is not asked to confirm a change
    // that changes nothing.
    if (!node || node->timeScaleType() == type) return;
    // Open date pickers are dismissed first, so none of them stays open across the question and
    // the change of scale.
    UTDateTimePicker::dismissAllPickers();
    // The change receives the undo manager directly, which is why it is not wrapped in
    // m_bindings.write().
    IXTimeScaleChange::confirmAndApply(*node, type, undoManager());
    // A refused choice snaps back in the pop-up.
    postUpdateControls();
}

void IXMindMapInspector::printActualSizeAction()
{
    // A factor of 1 prints the map at its own size. The write goes through writeStyles() and so
    // does nothing without a style.
    writeStyles([](IXStyleNode& s) { s.setValue(IXStyle::PrintPageScale, 1.0F); });
}

void IXMindMapInspector::printScaleToFitPagesAction()
{
    // The printing view works out the scale itself. The call is wrapped in m_bindings.write() so
    // that it is handled like the edits made through the controls.
    if (IXPrintingViewing* printing = controller() ? controller()->printingView() : nullptr)
        m_bindings.write([&] { printing->scaleToFitPages(); });
}
