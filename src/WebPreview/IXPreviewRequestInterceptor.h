#pragma once

#include <QWebEngineUrlRequestInterceptor>

// The preview profile's check of every request before it leaves: what IXPreviewSites refuses
// is blocked, pages, frames, pictures, scripts' requests and sockets alike.
class IXPreviewRequestInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
