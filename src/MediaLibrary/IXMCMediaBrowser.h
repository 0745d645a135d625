#pragma once

#include "DocumentWindow/Application/IXMediaBrowsing.h"

#include <QObject>

#include <memory>

class IXMCMediaController;
class IXMCStorage;

// The program's catalog window behind the application's commands: the controller is made on
// first use over the shared store and released when the application is about to quit, before
// the store closes its cache (install() must come before IXMCStorage::install()).
class IXMCMediaBrowser : public QObject, public IXMediaBrowsing {
    Q_OBJECT
public:
    explicit IXMCMediaBrowser(IXMCStorage* store = nullptr);
    ~IXMCMediaBrowser() override;

    // Installs a browser over the shared store for the rest of the run.
    static void install();

    IXMCMediaController& controller();
    bool hasController() const { return bool(m_controller); }

    void toggleMedia() override;
    void resetMediaCatalog() override;

private:
    IXMCStorage* m_store;
    std::unique_ptr<IXMCMediaController> m_controller;
};
