/*
 * Builds the settings dialog and keeps its controls and IXPreferences in step in both directions.
 * The handlers connected in the constructor write a changed control to its setting, and
 * reloadControls carries the settings back into the controls; m_loading separates the two, so that
 * filling the controls stores nothing. The note colour has no control that holds a value:
 * showNoteColor paints it on a button and keeps it in a property, from which chooseNoteColor
 * starts its dialog. The value transformers must be registered before the first reload, so the
 * constructor and showPreferences both see to that first.
 */
#include "DocumentWindow/Dialogs/IXPreferencesWindow.h"

#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLValueTransformer.h"
#include "UtilityWidgets/UTColorToStringTransformer.h"
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"
#include "UtilityWidgets/UTFontTextField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

std::shared_ptr<PLValueTransformer> colorTransformer()
{
    return PLValueTransformer::valueTransformerForName(UTColorToStringTransformer::Name);
}

// The window's bindings use the transformers under their class names.
void registerTransformers()
{
    // Either transformer missing is enough to register them. setNoteColor and showNoteColor use
    // the result of colorTransformer() without a null check, so the registration has to come
    // before them.
    if (!PLValueTransformer::valueTransformerForName(UTFontAttributesToStringTransformer::Name) || !colorTransformer())
        UTFontAttributesToStringTransformer::registerTransformers();
}

} // namespace

IXPreferencesWindow::IXPreferencesWindow(QWidget* parent)
    : QDialog(parent)
{
    registerTransformers();
    setWindowTitle(tr("Preferences"));
    auto* layout = new QVBoxLayout(this);

    auto* panels = new QGroupBox(tr("Inspectors and text notes"), this);
    auto* panelsLayout = new QVBoxLayout(panels);
    m_layoutMode = new QButtonGroup(this);
    auto* allInOne = new QRadioButton(tr("Inside each document window"), panels);
    auto* floating = new QRadioButton(tr("In floating panels shared by all windows"), panels);
    // The ids double as the stored setting: idClicked hands 0 or 1 straight to
    // ApplicationLayoutModeKey, and reloadControls finds the button again by the same number.
    // Renumbering them would change the meaning of settings already saved.
    m_layoutMode->addButton(allInOne, 0);
    m_layoutMode->addButton(floating, 1);
    panelsLayout->addWidget(allInOne);
    panelsLayout->addWidget(floating);
    auto* restartNote = new QLabel(tr("A new layout takes effect the next time Ideaflux starts."), panels);
    restartNote->setEnabled(false);
    panelsLayout->addWidget(restartNote);
    layout->addWidget(panels);

    auto* general = new QGroupBox(tr("Documents"), this);
    auto* form = new QFormLayout(general);
    m_showTemplateChooser = new QCheckBox(tr("Choose a template for each new document"), general);
    form->addRow(m_showTemplateChooser);
    m_checkForUpdate = new QCheckBox(tr("Check for a newer version at start-up"), general);
    form->addRow(m_checkForUpdate);
    m_autosaveMinutes = new QSpinBox(general);
    m_autosaveMinutes->setRange(0, 120);
    m_autosaveMinutes->setSuffix(tr(" min"));
    // A spin box shows its special text in place of its minimum, so a stored 0 reads "Never" and 1
    // reads "1 min". Raising the minimum would move the word to another value.
    m_autosaveMinutes->setSpecialValueText(tr("Never"));
    form->addRow(tr("Keep a recovery copy every:"), m_autosaveMinutes);
    layout->addWidget(general);

    auto* notes = new QGroupBox(tr("New text notes"), this);
    auto* notesForm = new QFormLayout(notes);
    m_noteFont = new UTFontTextField(notes);
    m_chooseNoteFont = new QPushButton(tr("Choose\u2026"), notes);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_noteFont, 1);
    fontRow->addWidget(m_chooseNoteFont);
    notesForm->addRow(tr("Font:"), fontRow);
    m_noteColor = new QPushButton(notes);
    m_noteColor->setIconSize(QSize(36, 14));
    m_noteColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    notesForm->addRow(tr("Colour:"), m_noteColor);
    layout->addWidget(notes);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_reset = buttons->addButton(tr("Restore Defaults"), QDialogButtonBox::ResetRole);
    // Return closes the window unless a button has the keyboard; without a default the first
    // button of the window, the colour's, took it and opened its chooser.
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    layout->addWidget(buttons);

    // Close has the reject role, so the box reports it as rejected. Restore Defaults has the reset
    // role and does not close the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    PLExceptionBoundary::connect(m_reset, &QPushButton::clicked, this, &IXPreferencesWindow::resetPreferences);
    PLExceptionBoundary::connect(m_layoutMode, &QButtonGroup::idClicked, this, [this](int mode) {
        if (!m_loading) IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, mode);
    });
    // toggled and valueChanged also fire when code sets a control, not just when the user does.
    // Without the m_loading test, reloadControls would write settings back while it is still
    // reading them.
    PLExceptionBoundary::connect(m_showTemplateChooser, &QCheckBox::toggled, this, [this](bool on) {
        // The box asks the opposite of what the setting says, so the value is inverted here and
        // again in reloadControls.
        if (!m_loading) IXPreferences::setValue(IXPreferences::DontShowTemplateChooserKey, !on);
    });
    PLExceptionBoundary::connect(m_checkForUpdate, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading) IXPreferences::setValue(IXPreferences::CheckForUpdateOnStartKey, on ? 1 : 0);
    });
    PLExceptionBoundary::connect(m_autosaveMinutes, &QSpinBox::valueChanged, this, [this] {
        if (!m_loading) autosaveChanged();
    });
    PLExceptionBoundary::connect(m_noteFont, &UTFontTextField::valueChanged, this, [this](const QFont& font) {
        if (!m_loading) IXPreferences::setValue(IXPreferences::TextNoteEditorFontAttributesKey, IXPreferences::attributesFromFont(font));
    });
    PLExceptionBoundary::connect(m_chooseNoteFont, &QPushButton::clicked, m_noteFont, &UTFontTextField::startFontEditing);
    PLExceptionBoundary::connect(m_noteColor, &QPushButton::clicked, this, &IXPreferencesWindow::chooseNoteColor);

    reloadControls();
}

IXPreferencesWindow* IXPreferencesWindow::showPreferences()
{
    registerTransformers();
    // The guarded pointer turns null if the window is destroyed elsewhere, and the next call then
    // makes a new one.
    static QPointer<IXPreferencesWindow> window;
    if (!window) {
        window = new IXPreferencesWindow;
        // Closing just hides the window, so the next call finds the same one with its controls
        // intact.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->reloadControls();
    // The size must be settled before the frame is measured, or the centring below would use the
    // old one.
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void IXPreferencesWindow::reloadControls()
{
    m_loading = true;
    // Any stored mode other than 1 selects button 0, so an unexpected number still leaves one
    // choice marked.
    if (QAbstractButton* mode = m_layoutMode->button(IXPreferences::applicationLayoutMode() == 1 ? 1 : 0)) mode->setChecked(true);
    m_showTemplateChooser->setChecked(!IXPreferences::value(IXPreferences::DontShowTemplateChooserKey).toBool());
    m_checkForUpdate->setChecked(IXPreferences::checkForUpdateOnStart() != 0);
    // The spin box limits what it is given to 0 to 120. A stored 200 shows as 120, and the setting
    // keeps 200 until the user changes the field, since m_loading holds back the store.
    m_autosaveMinutes->setValue(IXPreferences::value(IXPreferences::DocumentAutosavingDelayKey).toInt());
    m_noteFont->setSelectedFontAttributes(
        IXPreferences::fontFromAttributes(IXPreferences::value(IXPreferences::TextNoteEditorFontAttributesKey).toMap()));
    showNoteColor();
    m_loading = false;
}

void IXPreferencesWindow::resetPreferences()
{
    IXPreferences::setupDefaultSettings();
    IXPreferences::setupDefaultInterface();
    IXPreferences::applyAutosavingDelay();
    reloadControls();
}

void IXPreferencesWindow::autosaveChanged()
{
    // applyAutosavingDelay takes no value, so the setting has to hold the new delay before the
    // call.
    IXPreferences::setValue(IXPreferences::DocumentAutosavingDelayKey, m_autosaveMinutes->value());
    IXPreferences::applyAutosavingDelay();
}

void IXPreferencesWindow::setNoteColor(const QColor& color)
{
    // A cancelled colour dialog returns an invalid colour, which leaves the setting and the swatch
    // as they were.
    if (!color.isValid()) return;
    // The reverse direction turns a colour into the stored form; showNoteColor uses the forward
    // direction to read it.
    const QVariant text = colorTransformer()->reverseTransformedValue(QVariant::fromValue(PLColor::fromQColor(color)));
    IXPreferences::setValue(IXPreferences::TextNoteEditorFontColorKey, text);
    showNoteColor();
}

void IXPreferencesWindow::showNoteColor()
{
    const QVariant stored = IXPreferences::value(IXPreferences::TextNoteEditorFontColorKey);
    PLColor color = colorTransformer()->transformedValue(stored).value<PLColor>();
    // A setting that yields no colour is shown as black; the setting itself is not changed.
    if (color.isNull()) color = PLColor::black();
    QPixmap swatch(m_noteColor->iconSize());
    swatch.fill(color.toQColor());
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::Mid));
    // With a one-pixel pen, drawRect paints one column and one row beyond the rectangle's size.
    // For the 36 by 14 icon the rectangle is cut to 35 by 13, so the outline lands on the last
    // column and row instead of outside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    m_noteColor->setIcon(swatch);
    m_noteColor->setProperty("noteColor", color.toQColor());
}

void IXPreferencesWindow::chooseNoteColor()
{
    const QColor chosen = QColorDialog::getColor(m_noteColor->property("noteColor").value<QColor>(), this, tr("Text Note Colour"));
    setNoteColor(chosen);
}
