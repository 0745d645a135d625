#pragma once

#include <QString>

// One step of the trail from the root branch to the page shown: its text and the branch.
struct IXWhereAmILocatorLink {
    QString linkText;
    QString linkId;

    static IXWhereAmILocatorLink linkWithLinkText(const QString& text, const QString& linkId) { return {text, linkId}; }
};
