/*
 * Keeps requests in public lists and counters, and answers from public fields that a test fills in
 * beforehand. The tool manager and the application services register themselves for as long as
 * they live, so declaring one in a test is enough. The window controller and the open document are
 * not registered; code reaches them through pointers set in the other fakes, such as
 * mainController, documentToOpen and windowController. Those pointers do not own their targets, so
 * the test must keep the targets alive while they are in use.
 */
#pragma once

// Fakes of the services that the document model asks of the views, tools and application
// shell. Each records what it was asked; the installers put them in place for one test.

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXOpenDocument.h"
#include "DocumentModel/IXToolManaging.h"
#include "DocumentModel/IXWindowControlling.h"
#include "Platform/Core/PLError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class FakeToolManager : public IXToolManaging {
public:
    // The node is held by a shared pointer and stays alive with the record. Context and event are
    // plain pointers that may be gone after the call, so compare them but do not read through them
    // later.
    struct Activation {
        QString toolClassName;
        std::shared_ptr<IXNode> object;
        IXLayoutContext* context = nullptr;
        const PLMouseEvent* event = nullptr;
    };
    QList<Activation> activations;
    int discardCount = 0;

    FakeToolManager() { install(this); }
    // Passes null and does not put back an earlier manager, so two of these should not overlap in
    // one test.
    ~FakeToolManager() override { install(nullptr); }

    IXTool* activateToolNamed(IXToolName toolClass, const std::shared_ptr<IXNode>& object, IXLayoutContext* context,
                              const PLMouseEvent* event) override
    {
        activations.append({toolClass.toString(), object, context, event});
        // No tool is ever handed out, so the calling code has to cope with a null result.
        return nullptr;
    }
    void discardCurrentTool() override { ++discardCount; }
};

class FakeWindowController : public IXWindowControlling {
public:
    // Called with each selection, so that a test can look at it while it is alive.
    std::function<void(const IXSelection&)> onSetSelection;
    int setSelectionCount = 0;
    QList<std::shared_ptr<IXReferenceNode>> openedNoteEditors;
    // What documentNode and documentLayout answer.
    std::shared_ptr<IXDocumentNode> node;
    int layoutMode = 0;
    int addSubbranchCount = 0;

    void setSelection(const IXSelection& selection) override
    {
        // Counted before the callback runs, so the callback already sees a number that includes
        // the current selection.
        ++setSelectionCount;
        if (onSetSelection) onSetSelection(selection);
    }
    void openTextNoteEditorWithReference(const std::shared_ptr<IXReferenceNode>& reference) override
    {
        openedNoteEditors.append(reference);
    }
    // Stays null even when a FakeOpenDocument points to this controller: the link between the two
    // runs from document to window only.
    IXOpenDocument* document() const override { return nullptr; }
    std::shared_ptr<IXDocumentNode> documentNode() const override { return node; }
    void addSubbranch() override { ++addSubbranchCount; }
    int documentLayout() const override { return layoutMode; }
};

class FakeOpenDocument : public IXOpenDocument {
public:
    std::shared_ptr<IXDocumentNode> node;
    // Null unless a test sets it, in which case lastWindowController reports a document without a
    // window.
    FakeWindowController* windowController = nullptr;
    int showWindowsCount = 0;
    // The editors registered now, in the order they began.
    QList<PLEditor*> editors;

    std::shared_ptr<IXDocumentNode> documentNode() const override { return node; }
    IXWindowControlling* lastWindowController() const override { return windowController; }
    void showWindows() override { ++showWindowsCount; }
    void objectDidBeginEditing(PLEditor* editor) override { editors.append(editor); }
    // Takes out all entries of this editor, so one end cancels several begins; an editor that is
    // not registered changes nothing.
    void objectDidEndEditing(PLEditor* editor) override { editors.removeAll(editor); }
    QString documentFilePath() const override { return filePath; }
    QString documentFileType() const override { return fileType; }
    bool canSaveInFileType() const override { return writable; }

    QString filePath;
    QString fileType = QStringLiteral("Ideaflux Document");
    // Answers canSaveInFileType by itself; changing fileType has no influence on it.
    bool writable = true;
};

class FakeApplicationServices : public IXApplicationServices {
public:
    // Set by the test alone: a successful openDocumentWithContentsOfURL does not add its document
    // here.
    QList<IXOpenDocument*> openDocuments;
    // What openDocumentWithContentsOfURL answers: a document, or null with openError.
    IXOpenDocument* documentToOpen = nullptr;
    PLError openError;
    FakeWindowController* mainController = nullptr;
    bool canOpen = true;
    // Without a value by default, so runOpenPanel reports that nothing was chosen.
    std::optional<OpenPanelResult> panelResult;

    // This list and the one below grow together, so the same index in both belongs to one call.
    QList<QUrl> openedDocumentURLs;
    QList<bool> openedDocumentDisplayed;
    QStringList alerts;  // "title|message|button"
    QStringList confirmations;  // "title|message|default|alternate"
    bool confirms = true;
    QList<QUrl> openedURLs;
    QStringList openedFiles;
    QList<OpenPanelOptions> openPanels;
    // Stands in for the stored user defaults: a value written with setUserDefault is read back
    // from here and vanishes with the fake.
    QVariantMap defaults;

    FakeApplicationServices() { install(this); }
    ~FakeApplicationServices() override { install(nullptr); }

    QList<IXOpenDocument*> documents() const override { return openDocuments; }
    IXOpenDocument* openDocumentWithContentsOfURL(const QUrl& url, bool display, PLError* error) override
    {
        // Recorded before the outcome is decided, so requests that fail are listed too.
        openedDocumentURLs.append(url);
        openedDocumentDisplayed.append(display);
        // The error is passed on only when there is no document to return; a successful call
        // leaves the caller's error untouched.
        if (!documentToOpen) PLSetError(error, openError);
        return documentToOpen;
    }
    IXWindowControlling* mainWindowController() const override { return mainController; }
    void runAlert(const QString& title, const QString& message, const QString& button) override
    {
        alerts.append(title + QLatin1Char('|') + message + QLatin1Char('|') + button);
    }
    bool runConfirmation(const QString& title, const QString& message, const QString& defaultButton,
                         const QString& alternateButton) override
    {
        confirmations.append(title + QLatin1Char('|') + message + QLatin1Char('|') + defaultButton + QLatin1Char('|')
                             + alternateButton);
        // One fixed answer for all questions; a test that needs different answers has to change
        // confirms between calls.
        return confirms;
    }
    // Without canOpen the failure is told at once (the desktop's opener tells it later).
    void openURL(const QUrl& url, std::function<void()> failed) override
    {
        openedURLs.append(url);
        // The callback may be empty, and calling an empty std::function throws. When it does run,
        // it runs before openURL returns.
        if (!canOpen && failed) failed();
    }
    void openFile(const QString& path, std::function<void()> failed) override
    {
        openedFiles.append(path);
        // Shares the canOpen switch with openURL, so the two cannot be made to fail independently.
        if (!canOpen && failed) failed();
    }
    std::optional<OpenPanelResult> runOpenPanel(const OpenPanelOptions& options) override
    {
        openPanels.append(options);
        return panelResult;
    }
    // A key that was never set gives an invalid QVariant, which converts to zero, false or an
    // empty string.
    QVariant userDefault(const QString& key) const override { return defaults.value(key); }
    void setUserDefault(const QString& key, const QVariant& value) override { defaults.insert(key, value); }
};
