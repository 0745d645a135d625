#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <functional>

class IXPowerPointExportPane;
class IXWordExportPane;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The export panel's sheet on a document window (window-modal): the row of export types, the
// root branch to export, the option pane of the chosen type and Next and Cancel. Choosing a
// type shows its pane and resizes the sheet by the pane's height, its top edge and width kept
// (wider only for a pane that needs more); it opens again as wide as it was closed, so the
// type buttons stay where they were. Next asks the validator (the sheet stays open when it
// refuses) and then accepts; Cancel and Escape reject (Escape with a pop-up's list open closes
// the list alone; in the HTML preview's page the preview sees to it).
// Next is disabled while the chosen type's pane says it cannot export.
// The Word and PowerPoint panes are the sheet's own; the panes of the other types are asked
// of the pane maker on their first showing and kept (owned by the sheet) until forgotten.
// The sheet stays modal when its native window is replaced while it is shown.
class IXExportPanel : public QDialog {
    Q_OBJECT
public:
    explicit IXExportPanel(QWidget* window);

    // Rebuilds the type row with the types (in the order given); Alt with the underlined letter
    // of a title chooses its type.
    void setTypes(const QList<int>& types);
    QAbstractButton* typeButton(int type) const;
    // The chosen type; -1 with none.
    int selectedType() const;
    // Chooses the type and shows its pane.
    void selectType(int type);
    // Sizes the sheet for an opening: as tall as its pane asks, as wide as it was closed.
    void sizeForOpening();

    void setRootBranches(const QStringList& titles, int selected);
    int rootIndex() const;
    QComboBox* rootChooser() const { return m_root; }

    IXWordExportPane* wordPane() const { return m_word; }
    IXPowerPointExportPane* powerPointPane() const { return m_powerPoint; }
    QWidget* currentPane() const { return m_current; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* cancelButton() const { return m_cancel; }

    using Validator = std::function<bool(int type)>;
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // Makes the view of a type's pane (null: none); the sheet takes it.
    using PaneMaker = std::function<QWidget*(int type)>;
    void setPaneMaker(PaneMaker maker) { m_paneMaker = std::move(maker); }
    // Deletes the panes made so far (each opening makes them anew), and what they said about
    // being able to export.
    void forgetMadePanes();
    // Whether the type's pane can export now (all can until told otherwise).
    void setTypeExportable(int type, bool exportable);

protected:
    bool event(QEvent* event) override;

private:
    QWidget* paneForType(int type);
    void showPane(QWidget* pane);
    void next();
    void updateNextButton();

    QHBoxLayout* m_typeRow;
    QButtonGroup* m_types;
    QComboBox* m_root;
    QVBoxLayout* m_paneBox;
    IXWordExportPane* m_word;
    IXPowerPointExportPane* m_powerPoint;
    QWidget* m_current = nullptr;
    QPushButton* m_next;
    QPushButton* m_cancel;
    Validator m_validator;
    PaneMaker m_paneMaker;
    QMap<int, QPointer<QWidget>> m_madePanes;
    QSet<int> m_unexportable;
    int m_closedWidth = 0;  // 0 until first closed
};
