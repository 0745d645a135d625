#pragma once

#include "DocumentViews/IXEditorSpelling.h"
#include "DocumentViews/IXTool.h"

#include <QTextEdit>

class IXMapView;
class IXSpellingHighlighter;
class QAction;
class QWindow;

// What the tools that type a title in a floating editor over the map share: the editor's
// spelling marks, the window's Edit commands acting on the text while the editor is open (the
// map's own would act on the nodes). Main thread only.
class IXTextEditingTool : public IXTool {
    Q_OBJECT
public:
    // Registers the window's Undo, Redo, Cut, Copy, Paste and Select All, which reach the text.
    explicit IXTextEditingTool(IXToolManager* manager);

    // Places the editor over its text as the map shows it now.
    virtual void adjustToDocumentView() = 0;

protected:
    bool validateMenuItem(QAction* item);
    // Zooming and scrolling move the text without a new layout: after each frame of the map
    // (watched by the tool), the editor is placed again on the next turn.
    bool eventFilter(QObject* watched, QEvent* event) override;
    IXMapView* mapView() const;
    // Whether the key presses of the window (any window when null) go to the text: it is its
    // window's focus widget. Not whether the window holds the keyboard: on an X server without
    // a window manager a window that lost it still gets the keys typed over it.
    static bool takesKeys(const QWidget* text, const QWindow* window = nullptr);
    // Gives the editor's text its spelling marks; closeSpelling ends them with the editor.
    void setUpSpelling(IXSpellingHighlighter* spelling) { m_spelling.open(spelling, context()); }
    void closeSpelling() { m_spelling.close(); }

private:
    // Runs an edit of the text view, when there is one (the boundary of the actions above).
    void editText(void (QTextEdit::*edit)());

    IXEditorSpelling m_spelling;
    bool m_placementPending = false;
};
