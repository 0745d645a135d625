// Settings: the default lists, the reset of an old build's settings, the autosave delay and
// the preferences window's bindings.
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Dialogs/IXPreferencesWindow.h"
#include "IXShellTestSupport.h"
#include "TestSupport/IXSavedRenders.h"
#include "UtilityWidgets/UTFontTextField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QSpinBox>

namespace {

using IXPreferencesTest = ShellTest;

// Settings come back from the store as text; compare through the stored form.
void expectStored(const QVariantMap& expected)
{
    // Walks the expected entries, so further keys in the store go unnoticed. A missing key ends
    // this helper at once, leaving the later keys unchecked, while the calling test goes on.
    for (auto entry = expected.begin(); entry != expected.end(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        const QVariant stored = IXPreferences::value(entry.key());
        ASSERT_TRUE(stored.isValid());
        // A map converts to an empty string, so comparing text would let any two maps pass as
        // equal. Other values are compared as text, where a number 20 equals a stored "20".
        if (entry.value().metaType() == QMetaType::fromType<QVariantMap>()) {
            EXPECT_EQ(stored.toMap(), entry.value().toMap());
        } else {
            EXPECT_EQ(stored.toString(), entry.value().toString());
        }
    }
}

TEST_F(IXPreferencesTest, DefaultListsHoldTheKeysTheProgramReads)
{
    const QVariantMap interface = IXPreferences::interfaceDefaults();
    const QVariantMap user = IXPreferences::userDefaults();
    for (const char* key : {"IXApplicationLayoutMode", "IXTextNoteEditorFontAttributes", "IXTextNoteEditorFontColor",
                            "IXTextNoteEditorVisible", "IXTemplateChooserThumbSize", "IXInspectorPanelCount"})
        EXPECT_TRUE(interface.contains(QString::fromUtf8(key))) << key;
    for (const char* key : {"IXCheckForUpdateOnStart", "IXDocumentAutosavingDelayMinutes", "IXDontShowTemplateChooser",
                            "IXSearchOptions", "IXDocumentContinuousSpellChecking"})
        EXPECT_TRUE(user.contains(QString::fromUtf8(key))) << key;
    // The lists must not overlap: with a key in both, its default would depend on which list was
    // written last.
    for (const QString& key : interface.keys()) EXPECT_FALSE(user.contains(key)) << key.toStdString() << " is in both lists";
    EXPECT_FALSE(user.contains(IXPreferences::BuildNumberKey)) << "only the reset writes the build number";
    const QFont font = IXPreferences::fontFromAttributes(interface.value(IXPreferences::TextNoteEditorFontAttributesKey).toMap());
    EXPECT_GT(font.pointSize(), 8);
    EXPECT_FALSE(font.family().isEmpty());

    // A value set beforehand must be overwritten by the defaults, not kept as if the setup filled
    // gaps alone; the check of the user list below would find a surviving 99.
    IXPreferences::setValue(IXPreferences::DocumentAutosavingDelayKey, 99);
    IXPreferences::setupDefaultSettings();
    expectStored(interface);
    expectStored(user);
}

TEST_F(IXPreferencesTest, OldBuildsSettingsAreResetOnce)
{
    const int bundle = IXPreferences::bundleBuildNumber();
    EXPECT_GE(bundle, IXPreferences::FirstKeptBuild) << "settings written by this build must survive the next";
    struct Case {
        int stored; // 0: none stored (first start)
        int bundle;
        bool resets;
    };
    // The border lies between 26 and 27: under build 40, settings of 26 are reset and those of 27
    // are kept. Equal numbers keep the settings even below the border (26, 26), and so does going
    // back to an older program (40, 27).
    const Case cases[] = {
        {0, 40, true}, {26, 26, false}, {26, 40, true}, {5, 27, true}, {27, 40, false}, {40, 27, false}, {30, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " -> " << c.bundle);
        // The cases share one store, so each must start without the build number and defaults the
        // previous one left.
        IXPreferences::cleanup();
        if (c.stored) IXPreferences::setPreferencesBuildNumber(c.stored);
        // A marker that writing the defaults over the old settings would not remove; it disappears
        // only if the reset clears the store first.
        IXPreferences::setValue(QStringLiteral("IXLeftOver"), 1);
        EXPECT_EQ(IXPreferences::resetWhenBuildChanged(c.bundle), c.resets);
        // Without a reset the number is not raised either: 27 under build 40 stays 27.
        EXPECT_EQ(IXPreferences::preferencesBuildNumber(), c.resets ? c.bundle : c.stored);
        EXPECT_EQ(IXPreferences::value(QStringLiteral("IXLeftOver")).isValid(), !c.resets);
        // The cleanup removed this setting, so its presence shows that a reset also writes the
        // defaults, and its absence that a kept store is not filled up.
        EXPECT_EQ(IXPreferences::value(IXPreferences::DocumentAutosavingDelayKey).isValid(), c.resets);
    }
}

TEST_F(IXPreferencesTest, AutosaveDelayCountsWholeMinutes)
{
    struct Case {
        int currentSeconds;
        int minutes;
        int result;
    };
    // The running delay is rounded up to minutes and kept if that equals the setting: 90 s counts
    // as 2 minutes, so a setting of 2 leaves 90 and a setting of 1 gives 60. With 61 s and 1
    // minute the result is 60, which rounding to the nearest minute would miss. Zero minutes gives
    // 0.
    const Case cases[] = {{90, 2, 90}, {90, 1, 60}, {0, 5, 300}, {300, 0, 0}, {60, 1, 60}, {61, 1, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(IXPreferences::autosavingDelaySeconds(c.currentSeconds, c.minutes), c.result)
            << c.currentSeconds << " s, " << c.minutes << " min";
    }
    IXDocumentController& controller = IXDocumentController::shared();
    // 90 s counts as 2 minutes, which differs from the 3 set below, so the update must bring the
    // delay to 180 s.
    controller.setAutosavingDelay(90);
    IXPreferences::setValue(IXPreferences::DocumentAutosavingDelayKey, 3);
    IXPreferences::updateSettings();
    EXPECT_EQ(controller.autosavingDelay(), 180);
    // The controller is shared by the whole process, so the delay must not stay at 180 for later
    // tests.
    controller.setAutosavingDelay(0);
}

TEST_F(IXPreferencesTest, UpdateSettingsFillsOnlyAMissingNoteFont)
{
    const QVariantMap mine = {{QStringLiteral("NSFontNameAttribute"), QStringLiteral("Courier")},
                              {QStringLiteral("NSFontSizeAttribute"), 20}};
    IXPreferences::setValue(IXPreferences::TextNoteEditorFontAttributesKey, mine);
    IXPreferences::updateSettings();
    EXPECT_EQ(IXPreferences::value(IXPreferences::TextNoteEditorFontAttributesKey).toMap(), mine);
    // An invalid value stands for a setting that is missing, which the next update must fill from
    // the interface defaults.
    IXPreferences::setValue(IXPreferences::TextNoteEditorFontAttributesKey, QVariant());
    IXPreferences::updateSettings();
    EXPECT_EQ(IXPreferences::value(IXPreferences::TextNoteEditorFontAttributesKey).toMap(),
              IXPreferences::interfaceDefaults().value(IXPreferences::TextNoteEditorFontAttributesKey).toMap());
    // Updating the settings also sets the shared controller's delay, so it is put back here too.
    IXDocumentController::shared().setAutosavingDelay(0);
}

TEST_F(IXPreferencesTest, WindowControlsAreBoundToTheSettings)
{
    // Must come before the window is built, since its controls are expected to show the defaults
    // from the start.
    IXPreferences::setupDefaultSettings();
    IXPreferencesWindow window;
    // The window is never shown, so it needs its size set before the picture is grabbed.
    window.adjustSize();
    IXSavedRenders::save(window.grab(), QStringLiteral("preferences-window.png"));
    EXPECT_TRUE(window.layoutModeGroup()->button(0)->isChecked());
    EXPECT_TRUE(window.templateChooserBox()->isChecked());
    EXPECT_EQ(window.autosaveField()->value(), IXPreferences::userDefaults().value(IXPreferences::DocumentAutosavingDelayKey).toInt());

    window.layoutModeGroup()->button(1)->click();
    EXPECT_EQ(IXPreferences::applicationLayoutMode(), 1);
    // The box has the opposite sense of its key: it starts checked, and unchecking it stores true
    // for not showing the chooser.
    window.templateChooserBox()->click();
    EXPECT_TRUE(IXPreferences::value(IXPreferences::DontShowTemplateChooserKey).toBool());
    window.updateCheckBox()->click();
    EXPECT_EQ(IXPreferences::checkForUpdateOnStart(), 1);
    // A changed value takes effect without a call to update the settings: 7 minutes are stored,
    // and the controller runs with 420 s.
    window.autosaveField()->setValue(7);
    EXPECT_EQ(IXPreferences::value(IXPreferences::DocumentAutosavingDelayKey).toInt(), 7);
    EXPECT_EQ(IXDocumentController::shared().autosavingDelay(), 7 * 60);
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(17);
    window.noteFontField()->changeFont(chosen);
    EXPECT_EQ(IXPreferences::value(IXPreferences::TextNoteEditorFontAttributesKey).toMap(), IXPreferences::attributesFromFont(chosen));
    window.setNoteColor(QColor(255, 0, 0));
    // The colour is stored as red, green and blue from 0 to 1, so 255 becomes 1.
    EXPECT_EQ(IXPreferences::value(IXPreferences::TextNoteEditorFontColorKey).toString(), "1,0,0");

    // The reset has to reach both sides: the stored values return to the defaults, and the open
    // window's controls follow without being rebuilt.
    window.resetButton()->click();
    EXPECT_TRUE(window.layoutModeGroup()->button(0)->isChecked());
    EXPECT_TRUE(window.templateChooserBox()->isChecked());
    EXPECT_FALSE(window.updateCheckBox()->isChecked());
    EXPECT_EQ(IXPreferences::value(IXPreferences::TextNoteEditorFontColorKey).toString(),
              IXPreferences::interfaceDefaults().value(IXPreferences::TextNoteEditorFontColorKey).toString());
    // The field must have dropped the 17 points chosen above; the family is not compared.
    EXPECT_EQ(window.noteFontField()->selectedFontAttributes().pointSize(),
              IXPreferences::fontFromAttributes(IXPreferences::interfaceDefaults().value(IXPreferences::TextNoteEditorFontAttributesKey).toMap())
                  .pointSize());
    IXDocumentController::shared().setAutosavingDelay(0);
}

} // namespace
