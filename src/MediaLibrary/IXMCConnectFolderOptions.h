#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The options under the connect-folder panel: the media type to show (Image, Sound, Video,
// Flash, Text), or a custom list of extensions ("*.png *.jpg"), and whether sub-folders count.
// It reads the defaults when made and writes them back by store().
class IXMCConnectFolderOptions : public QWidget {
    Q_OBJECT
public:
    static const QString UseCustomFilterKey;  // "IXMCUserConnectFolderUseCustomFilter"
    static const QString FilterKey;  // "IXMCUserConnectFolderFilter"
    static const QString RecursiveKey;  // "IXMCUserConnectFolderRecursive"
    static const QString FilterExtensionsKey;  // "IXMCUserConnectFolderFilterExtensions"
    static constexpr int CustomTag = 5;

    // The media type of a pop-up tag and back: 0 "IMAGE", 1 "SOUND", 2 "VIDEO", 3 "FLASH",
    // 4 "TEXT", else "OTHER"; "OTHER" is 5, an unknown type 0.
    static QString mediaTypeForTag(int tag);
    static int tagForMediaType(const QString& type);
    // Writes the absent defaults as the window does when it loads.
    static void registerDefaults();

    explicit IXMCConnectFolderOptions(QWidget* parent = nullptr);

    bool useCustomFilter() const;
    int filterTag() const;
    QString filterExtensions() const;
    bool recursive() const;
    void setUseCustomFilter(bool on);
    void setFilterTag(int tag);
    void setFilterExtensions(const QString& text);
    void setRecursive(bool on);
    // The defaults take the shown choices.
    void store() const;

private:
    QCheckBox* m_custom;
    QComboBox* m_filter;
    QLineEdit* m_extensions;
    QCheckBox* m_recursive;
};
