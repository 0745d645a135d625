#pragma once

class IXDocument;

// The document's commands: save, save as, save as template, revert, close, undo and redo,
// registered in the document's context (IXCommandRegistry), which the routing asks after the
// window's controller.
class IXDocumentCommands {
public:
    static void registerFor(IXDocument& document);
};
