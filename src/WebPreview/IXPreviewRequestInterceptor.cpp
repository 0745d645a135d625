/*
 * Checks each request against the shared list of sites, and blocks it too when the check throws.
 */
#include "WebPreview/IXPreviewRequestInterceptor.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "WebPreview/IXPreviewSites.h"

void IXPreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
try {
    if (!IXPreviewSites::shared().allows(info.requestUrl())) info.block(true);
} catch (...) {
    PLExceptionBoundary::caught();
    info.block(true);
}
