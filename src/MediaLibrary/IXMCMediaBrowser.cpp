/*
 * Passes the application's media commands on to a single catalog window controller that is made
 * when a command first needs it.
 */
#include "MediaLibrary/IXMCMediaBrowser.h"

#include "MediaCatalog/IXMCStorage.h"
#include "MediaLibrary/IXMCMediaController.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QCoreApplication>
#include <QWidget>

IXMCMediaBrowser::IXMCMediaBrowser(IXMCStorage* store)
    : m_store(store)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        PLExceptionBoundary::connect(application, &QCoreApplication::aboutToQuit, this,
                                     [this] { m_controller.reset(); });
}

IXMCMediaBrowser::~IXMCMediaBrowser() = default;

void IXMCMediaBrowser::install()
{
    static IXMCMediaBrowser* browser = new IXMCMediaBrowser;
    IXMediaBrowsing::install(browser);
}

IXMCMediaController& IXMCMediaBrowser::controller()
{
    if (!m_controller)
        m_controller = std::make_unique<IXMCMediaController>(m_store ? *m_store : IXMCStorage::sharedInstance());
    return *m_controller;
}

void IXMCMediaBrowser::toggleMedia()
{
    // Asking for the window builds it if need be, so the first toggle finds it hidden and shows
    // it. A visible window that is not active is brought forward instead of closed.
    QWidget* window = controller().window();
    if (window->isVisible() && window->isActiveWindow())
        window->close();
    else
        controller().showWindow();
}

void IXMCMediaBrowser::resetMediaCatalog()
{
    // Shown first, so the window is in view while the catalog is reset.
    controller().showWindow();
    controller().resetCatalog();
}
