#pragma once

#include "DocumentModel/IXOptionKey.h"
#include "Office/IXOfficeExportTemplates.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <utility>

class IXCustomTemplateRow;
class IXExportTemplateSource;
class IXGridImageView;
class IXOptionCheckBoxes;
class QCheckBox;
class QVBoxLayout;

// What the Word and PowerPoint panes share: the template grid on top, check boxes for the
// boolean options, and the custom template row (added by the subclass where it belongs).
// The three template keys of the option set are given by the subclass.
class IXOfficeExportPane : public QWidget {
    Q_OBJECT
public:
    struct TemplateKeys {
        IXOptionKey<QString> templateFile;
        IXOptionKey<QString> customTemplateFile;
        IXOptionKey<bool> useCustomTemplate;
    };

    IXOfficeExportPane(const QList<IXOfficeExportTemplate>& templates, const QString& defaultImageName,
                       const QString& customExtension, TemplateKeys keys,
                       const QList<std::pair<IXOptionKey<bool>, const char*>>& boxes, QWidget* parent);
    ~IXOfficeExportPane() override;

    IXGridImageView* templateGrid() const { return m_grid; }
    IXCustomTemplateRow* customTemplate() const { return m_custom; }
    QCheckBox* checkBox(const IXOptionKey<bool>& key) const;

protected:
    QVBoxLayout* paneLayout() const { return m_layout; }
    // The grid, the boxes and the custom template from the set, and back.
    void setSharedOptions(const QVariantMap& options);
    void applySharedOptions(QVariantMap& options) const;

private:
    TemplateKeys m_keys;
    std::unique_ptr<IXExportTemplateSource> m_source;
    std::unique_ptr<IXOptionCheckBoxes> m_checkBoxes;
    QVBoxLayout* m_layout;
    IXGridImageView* m_grid;
    IXCustomTemplateRow* m_custom;
};
