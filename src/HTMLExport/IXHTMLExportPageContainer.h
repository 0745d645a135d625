#pragma once

#include "HTMLExport/IXExportObjectStruct.h"

// The page the site export is writing: it names the page by the id of the branch the page
// shows. The layout of a page's objects is the content area's, so the container keeps none.
class IXHTMLExportPageContainer : public IXExportObjectStruct {
public:
    static constexpr const char* ClassName = "IXHTMLExportPageContainer";
    IXHTMLExportPageContainer() = default;
    QString className() const override { return QLatin1String(ClassName); }

    const QString& pageId() const { return m_pageId; }
    void setPageId(const QString& pageId) { m_pageId = pageId; }

protected:
    void copyFieldsTo(IXPersistentObject& copy) const override
    {
        IXExportObjectStruct::copyFieldsTo(copy);
        static_cast<IXHTMLExportPageContainer&>(copy).m_pageId = m_pageId;
    }

private:
    QString m_pageId;
};
