#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <mutex>

// What the HTML preview may load: the files below the folders of the sites its views show, and
// what a page makes of itself (data:, blob: and about: addresses). Everything else is refused:
// any address of the network or of another scheme, and a file outside those folders, also one
// reached through a symbolic link or "..". The engine runs without its sandbox as root, and a
// site links every web address its map holds. Folders are compared by their canonical paths.
// Every method may be called from any thread.
class IXPreviewSites {
public:
    // The one every preview view and the preview's profile share, never destroyed.
    static IXPreviewSites& shared();

    // Lets the views load the files below the folder while it is held (a count per folder);
    // returns the folder's canonical path to give back, empty when the folder does not exist.
    QString hold(const QString& folder);
    void release(const QString& canonicalFolder);

    bool allows(const QUrl& url) const;

private:
    mutable std::mutex m_mutex;
    QMap<QString, int> m_folders;  // canonical path -> holds
};
