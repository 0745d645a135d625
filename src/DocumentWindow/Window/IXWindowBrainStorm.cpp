/*
 * Drives a run of new branches as a small state machine over m_running, m_activeBranch and
 * m_activeBranchTitled. nextAndApplyLastChange does the main step: it finds the parent, drops or
 * keeps the last branch, inserts a new one, selects it and opens the title tool on it. The tool's
 * closing key and the window's selection changes come back in through toolDiscardedWithKeyCode and
 * selectionDidChange, which move the run on or end it. A start from toggle and the steps after a
 * closing key go through schedule, which holds one pending step at a time.
 */
#include "DocumentWindow/Window/IXWindowBrainStorm.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLKeyboard.h"
#include "UtilityWidgets/UTFirstInput.h"

#include <utility>

IXWindowBrainStorm::IXWindowBrainStorm(IXWindowController& controller)
    : m_controller(controller)
{
}

IXWindowBrainStorm::~IXWindowBrainStorm()
{
    cancelPendingStep();
}

void IXWindowBrainStorm::begin()
{
    if (m_running) endAndApplyLastChange(true);
    IXToolManager::sharedManager()->discardCurrentTool();
    std::shared_ptr<IXBranchNode> start = m_controller.selectedBranch();
    if (!start) {
        const auto node = m_controller.documentNode();
        if (!node || node->rootBranches().isEmpty()) return;
        start = std::dynamic_pointer_cast<IXBranchNode>(node->rootBranches().first());
        if (!start) return;
        m_controller.setSelection(IXSelection::selectionWithNode(start));
    }
    m_running = true;
    nextAndApplyLastChange(false);
}

void IXWindowBrainStorm::nextAndApplyLastChange(bool apply)
{
    if (!m_running) return;
    // A selected branch other than the active one becomes the parent, so the new branch is its
    // child. If the active branch is still selected, its own parent is used: after B under A, the
    // next branch is B's sibling under A.
    const auto selected = m_controller.selectedBranch();
    std::shared_ptr<IXBranchNode> parent;
    if (selected && selected != m_activeBranch)
        parent = selected;
    else if (m_activeBranch && m_activeBranch->parentBranch())
        parent = std::static_pointer_cast<IXBranchNode>(m_activeBranch->parentBranch()->shared_from_this());
    if (!parent) {
        endAndApplyLastChange(true);
        return;
    }
    // The parent is settled before the drop, since it may have been found through the branch that
    // goes.
    if (!apply) dropActiveBranch();
    m_activeBranch = std::make_shared<IXBranchNode>();
    m_activeBranchTitled = false;
    if (const auto style = parent->style()) style->setValue(IXStyle::BranchCollapsed, false);
    parent->insertBranch(m_activeBranch, -1);
    // m_activeBranch is set already, so selectionDidChange takes this selection for the run's own
    // and returns.
    m_controller.setSelection(IXSelection::selectionWithNode(m_activeBranch));
    if (IXLayoutContext* context = m_controller.layoutContext())
        IXToolManager::sharedManager()->activateToolNamed(IXToolNames::BranchTitle, m_activeBranch, context,
                                                          IXToolEvent());
}

void IXWindowBrainStorm::endAndApplyLastChange(bool apply)
{
    if (!m_running) return;
    if (!apply) dropActiveBranch();
    m_activeBranch.reset();
    // Cleared before the tool is discarded, so that a report of that discard finds no run to
    // continue.
    m_running = false;
    IXToolManager::sharedManager()->discardCurrentTool();
}

void IXWindowBrainStorm::dropActiveBranch()
{
    // A titled branch stays even when the caller asks for the last change to be dropped.
    if (!m_activeBranch || m_activeBranchTitled) return;
    if (IXBranchNode* parent = m_activeBranch->parentBranch()) parent->removeBranch(m_activeBranch);
}

void IXWindowBrainStorm::schedule(std::string_view key, std::function<void()> step, std::chrono::milliseconds delay)
{
    cancelPendingStep();
    // Whichever comes first takes the step and withdraws the other.
    auto take = [this, step = std::move(step)] {
        cancelPendingStep();
        step();
    };
    PLRunLoop::perform(&m_controller, key, take, delay);
    // Kept so that cancelPendingStep can withdraw the deferred call; an empty key means none is
    // waiting.
    m_pendingKey = std::string(key);
    m_inputWatch = UTFirstInput::beforeNextInput(&m_controller, take, UTFirstInput::Delivery::Afresh);
}

void IXWindowBrainStorm::cancelPendingStep()
{
    if (!m_pendingKey.empty()) PLRunLoop::cancel(&m_controller, std::exchange(m_pendingKey, {}));
    delete m_inputWatch.data();
}

void IXWindowBrainStorm::toggle()
{
    if (m_running)
        endAndApplyLastChange(false);
    else
        schedule(
            "brainStormBegin", [this] { begin(); }, std::chrono::milliseconds(100));
}

void IXWindowBrainStorm::toolDiscardedWithKeyCode(int keyCode)
{
    if (!m_running) return;
    if (keyCode == PLKeyboard::Return)
        schedule(
            "brainStormNext", [this] { nextAndApplyLastChange(true); }, std::chrono::milliseconds(100));
    else if (keyCode == PLKeyboard::Escape)
        schedule("brainStormEnd", [this] { endAndApplyLastChange(false); }, {});
}

void IXWindowBrainStorm::branchTitleDidChange(const IXNode* branch)
{
    if (m_running && branch == m_activeBranch.get()) m_activeBranchTitled = true;
}

void IXWindowBrainStorm::selectionDidChange()
{
    if (!m_running) return;
    const auto branch = m_controller.selectedBranch();
    if (branch && branch == m_activeBranch) return;
    IXToolManager* tools = IXToolManager::sharedManager();
    // An open title editor belongs to the branch just left, so it closes before the run moves on
    // or ends.
    if (tools->currentTool() && tools->currentTool()->inherits(IXToolNames::BranchTitle.text()))
        tools->discardCurrentTool();
    if (branch)
        nextAndApplyLastChange(false);
    else
        endAndApplyLastChange(false);
}

void IXWindowBrainStorm::reset()
{
    cancelPendingStep();
    m_running = false;
    m_activeBranch.reset();
    m_activeBranchTitled = false;
}
