#pragma once

#include "MediaCatalog/IXMCFolder.h"

#include <QStringList>

// A folder of the user's connected to a folder on disk ("SystemFolder"): its "FileName" is the
// disk folder; it takes in the files whose extensions its "FileTypes" list (compared without
// regard to case) and, when "Recursive", its sub-folders as connected folders of their own.
// The disk is scanned on first use ("LoadedSubs") and by reloadSubitems. A sub-folder that
// leads back to the folder or to one of its ancestors (a link) is not followed.
class IXMCSystemFolder : public IXMCFolder {
public:
    using IXMCFolder::IXMCFolder;

    bool isSystemFolder() const override { return true; }

    QList<std::shared_ptr<IXMCItem>> subitems() override;
    void reloadSubitems();
    bool hasFolderInSubitems() override;

    QStringList filterTypes() const;
    void setFilterTypes(const QStringList& types);
    bool isRecursiveLoading() const;
    void setRecursiveLoading(bool recursive);
    bool isLoaded() const;
    void setLoaded(bool loaded);

private:
    bool m_reloading = false;
};
