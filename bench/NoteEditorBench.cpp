// The text-note editor opening a note of about 1 MB (styled paragraphs, pictures and a
// table) from a package just read: the note's part parsed and the text shown in the editor's
// view (target 200 ms). "note_bytes" is the size of the stored note.
#include "BenchSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLIdentity.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/Text/PLRTFDArchive.h"
#include "Platform/Text/PLTextAttachment.h"
#include "Platform/Text/PLTextTable.h"
#include "Platform/Text/PLTextTableBlock.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// The least an inspector needs from its controller: a selection, a document and a window, held in
// public members that the benchmark sets directly. It has no layout, so layoutNode() gives null.
class BenchController : public IXInspectedController {
public:
    IXSelection selection() const override { return m_selection; }
    std::shared_ptr<IXLayoutNode> layoutNode() const override { return nullptr; }
    std::shared_ptr<IXDocumentNode> documentNode() const override { return m_document; }
    int documentLayout() const override { return 0; }
    // The override is const but has to hand out a widget that can be changed, hence the cast; the
    // window is a plain member and outlives each caller within the benchmark.
    QWidget* window() const override { return const_cast<QWidget*>(&m_window); }
    // The selection is stored before the notice goes out, so an observer that asks the controller
    // for selection() while handling it reads the new value. The notice carries this controller's
    // identity as its sender.
    void select(const IXSelection& selection)
    {
        m_selection = selection;
        PLNotificationCenter::defaultCenter().post(IXInspectorSelectionChangedNotification, PLIdentityOf(this));
    }
    std::shared_ptr<IXDocumentNode> m_document;
    IXSelection m_selection;
    QWidget m_window;
};

// The hue depends on the index, so that the pictures differ in their bytes: indexes 0, 100, 200,
// 300 and 400 give hues 0, 100, 200, 300 and 40 (400 × 37 = 14,800, less 41 × 360).
QByteArray picture(int index)
{
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paragraphs of alternating styles, a picture every 100 paragraphs, and a 30 × 4 table.
PLAttributedString bigNote()
{
    PLAttributedString text;
    PLTextAttributes plain;
    plain.font = PLFont(QStringLiteral("Helvetica"), 12);
    PLTextAttributes bold = plain;
    bold.font->bold = true;
    bold.foregroundColor = QColor(0, 0, 200);
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog while the notes grow longer. ");
    int paragraph = 0;
    // The length is tested before each paragraph, so the text ends at most one paragraph past the
    // limit. A paragraph with a four-digit number has 309 characters (14 + 2 for its label, 4 × 73
    // of words and the newline), which makes roughly 3,080 paragraphs and 31 pictures.
    while (text.length() < 950'000) {
        text.append(QStringLiteral("Paragraph %1: ").arg(paragraph), bold);
        text.append(words.repeated(4), plain);
        if (paragraph % 100 == 0)
            text.append(PLAttributedString::fromAttachment(
                PLTextAttachment::make(QStringLiteral("picture%1.png").arg(paragraph), picture(paragraph)), plain));
        text.append(QStringLiteral("\n"), plain);
        ++paragraph;
    }
    // One table object is shared by the blocks of all 120 cells; that, with the row and column, is
    // what ties the separate paragraphs together as one table. Each cell's newline ends its
    // paragraph.
    const PLTextTablePtr table = PLTextTable::make(4);
    for (int row = 0; row < 30; ++row) {
        for (int column = 0; column < 4; ++column) {
            PLTextTableBlock block;
            block.table = table;
            block.row = row;
            block.column = column;
            block.borderWidths = {1, 1, 1, 1};
            PLParagraphStyle style;
            style.textBlocks = {block};
            PLTextAttributes cell = plain;
            cell.paragraphStyle = style;
            text.append(QStringLiteral("Cell %1.%2\n").arg(row).arg(column), cell);
        }
    }
    return text;
}

// Members are destroyed in reverse order, so the editor goes before the controller whose address
// it was given. Keep the editor declared after it.
struct Fixture {
    BenchController controller;
    PLUndoManager undo;
    QByteArray package;
    qsizetype noteBytes = 0;
    std::unique_ptr<IXTextNoteInspector> editor;

    // The document built here lives only until the constructor ends; what stays is its package,
    // from which each iteration reads a document of its own.
    Fixture()
    {
        auto document = std::make_shared<IXDocumentNode>();
        document->setUndoManager(&undo);
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(QStringLiteral("Notes"));
        document->addRootBranch(branch);
        const auto note = branch->addTextnote();
        const PLAttributedString text = bigNote();
        note->setText(text);
        noteBytes = PLRTFDArchive::serialize(text, {}).size();
        PLError error;
        package = document->zipData(&error).value_or(QByteArray());
        // The undo manager is a member and outlives this document, so the two are parted before
        // the document goes.
        document->setUndoManager(nullptr);
        controller.m_window.resize(900, 700);
        editor = std::make_unique<IXTextNoteInspector>(&controller);
        // The returned view isn't used here; asking for it now keeps the cost of the first request
        // out of the timed loop.
        editor->inspectorView();
    }
};

// The clock runs only while the branch is selected and the editor's text is counted; reading the
// package is left out.
void BM_NoteEditorOpenLargeNote(benchmark::State& state)
{
    Fixture f;
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The selection still holds the branch of the previous round. Clearing it first makes the
        // next selection a real change and lets go of the old document's node before the document
        // is replaced.
        f.controller.select(IXSelection());
        PLError error;
        // A new document each round, since a note already read once would leave its parsing out of
        // the later measures.
        f.controller.m_document = IXDocumentNode::fromZipData(f.package, &error);
        const auto branch = f.controller.m_document ? f.controller.m_document->rootBranches().first() : nullptr;
        state.ResumeTiming();
        f.controller.select(IXSelection::selectionWithNode(branch));
        // Qt counts the closing paragraph separator too, so an empty editor gives 1, not 0.
        shown = f.editor->textView()->document()->characterCount();
    }
    state.counters["note_bytes"] = double(f.noteBytes);
    state.counters["characters"] = double(shown);
}
// A fixed count keeps the run short, because each round also reads the whole package while the
// clock is stopped.
BENCHMARK(BM_NoteEditorOpenLargeNote)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// No setup or closing function is needed: the fixture is local to the benchmark, so its widgets
// are gone before the application ends.
int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QApplication>(argc, argv);
}
