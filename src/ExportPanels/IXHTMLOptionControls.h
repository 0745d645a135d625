#pragma once

#include "HTMLExport/IXHTMLTemplateOptionKeys.h"
#include "Platform/Drawing/PLColor.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class IXHTMLTemplateOptions;
class QStackedWidget;
class QWidget;

// The HTML pane's option controls, made from one table of group, key and label: a check box
// for a flag, a number field for an integer, a text field for a text, a text field with a
// Browse button for a picture path, a colour well for a colour and a button that opens the
// font panel for a font (shown as "<family style> - <size>"). The controls of each option
// group (tags 0-10, see groupTitle) lie on a page of their own. Every control shows the
// facade's value and sets it through the facade; reload() reads every key again, and
// without a page template every control is disabled. The facade is not owned.
class IXHTMLOptionControls : public QObject {
    Q_OBJECT
public:
    static constexpr int GroupCount = 11;
    struct Row {
        int group;
        IXHTMLTemplateOptionKey key;
        const char* label;
    };
    static const std::vector<Row>& rows();
    // The option-group pop-up's tags for a template type (0-4); empty for another type.
    static std::vector<int> groupsForTemplateType(int type);
    static QString groupTitle(int group);

    explicit IXHTMLOptionControls(QWidget* parent);

    QStackedWidget* view() const { return m_pages; }
    void setOptions(IXHTMLTemplateOptions* options) { m_options = options; }
    void showGroup(int group);
    int shownGroup() const;

    void reload();
    void reloadKey(const QString& key);
    QWidget* controlForKey(const QString& key) const { return m_controls.value(key); }

    // What the colour well and the font panel do with a chosen value.
    void chooseColor(const QString& key, const PLColor& color);
    void chooseFont(const QString& key, const QFont& font);
    // The open panel for a picture, starting at the current value; OK sets the path.
    void browseForImagePath(const QString& key);

    static QVariantMap fontValue(const QFont& font);
    static QFont fontFromValue(const QVariant& value);

private:
    QWidget* makeControl(const Row& row, QWidget* page);
    void set(const QVariant& value, const QString& key);

    QStackedWidget* m_pages;
    IXHTMLTemplateOptions* m_options = nullptr;
    QHash<QString, QWidget*> m_controls;
    bool m_reloading = false;
};
