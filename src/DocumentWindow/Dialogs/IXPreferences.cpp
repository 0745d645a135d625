/*
 * Reads and writes settings through short-lived QSettings objects, one for a call or a batch, so
 * no store is held between calls. The shipped defaults are copied into the store and are no
 * fallback on reading: a key that was never written reads as invalid, or as 0 through the int
 * getters. The reset after a build change chains clearing, build number and defaults, while
 * updateSettings carries the stored autosave delay to the document controller and fills a missing
 * font.
 */
#include "DocumentWindow/Dialogs/IXPreferences.h"

#include "DocumentWindow/Documents/IXDocumentController.h"
#include "IXBundleVersion.h"
#include "Platform/Core/PLLog.h"
#include "Platform/XML/PLPropertyList.h"
#include "Platform/System/PLResources.h"
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QSettings>

#include <cmath>

const QString IXPreferences::ApplicationLayoutModeKey = QStringLiteral("IXApplicationLayoutMode");
const QString IXPreferences::CheckForUpdateOnStartKey = QStringLiteral("IXCheckForUpdateOnStart");
const QString IXPreferences::BuildNumberKey = QStringLiteral("IXBuildNumber");
const QString IXPreferences::DocumentAutosavingDelayKey = QStringLiteral("IXDocumentAutosavingDelayMinutes");
const QString IXPreferences::TextNoteEditorFontAttributesKey = QStringLiteral("IXTextNoteEditorFontAttributes");
const QString IXPreferences::TextNoteEditorFontColorKey = QStringLiteral("IXTextNoteEditorFontColor");
const QString IXPreferences::TextNoteEditorVisibleKey = QStringLiteral("IXTextNoteEditorVisible");
const QString IXPreferences::DontShowTemplateChooserKey = QStringLiteral("IXDontShowTemplateChooser");
const QString IXPreferences::LastDocumentFolderKey = QStringLiteral("IXLastDocumentFolder");
const QString IXPreferences::LastPackAndGoFolderKey = QStringLiteral("IXLastPackAndGoFolder");
const QString IXPreferences::RecentDocumentsKey = QStringLiteral("IXRecentDocuments");

namespace {

// A failure is logged and gives an empty map, so writeAll then writes nothing and the caller
// carries on.
QVariantMap defaultsFile(const QString& name)
{
    QFile file(PLResources::pathFor(name + QStringLiteral(".plist")));
    if (!file.open(QIODevice::ReadOnly)) {
        PLLog::write(QStringLiteral("Defaults file '%1' is missing.").arg(name));
        return {};
    }
    PLError error;
    const QVariant list = PLPropertyList::read(file.readAll(), &error);
    if (list.metaType() != QMetaType::fromType<QVariantMap>()) {
        PLLog::write(QStringLiteral("Defaults file '%1' is not a dictionary.").arg(name));
        return {};
    }
    return list.toMap();
}

// Keys that are not in the map keep their stored values.
void writeAll(const QVariantMap& values)
{
    const auto store = IXPreferences::settings();
    for (auto entry = values.begin(); entry != values.end(); ++entry) store->setValue(entry.key(), entry.value());
}

} // namespace

std::unique_ptr<QSettings> IXPreferences::settings()
{
    // The explicit format and names keep the store an INI file on every platform, independent of
    // the names set on QCoreApplication.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ideaflux"),
                                       QStringLiteral("Ideaflux"));
}

QVariant IXPreferences::value(const QString& key)
{
    return settings()->value(key);
}

void IXPreferences::setValue(const QString& key, const QVariant& value)
{
    // An invalid variant removes the key, so a later value() is invalid too, which updateSettings
    // takes as missing.
    if (value.isValid()) {
        settings()->setValue(key, value);
    } else {
        settings()->remove(key);
    }
}

QVariantMap IXPreferences::interfaceDefaults()
{
    return defaultsFile(QStringLiteral("InterfaceDefaults"));
}

QVariantMap IXPreferences::userDefaults()
{
    return defaultsFile(QStringLiteral("UserDefaults"));
}

void IXPreferences::setupDefaultInterface()
{
    writeAll(interfaceDefaults());
}

void IXPreferences::setupDefaultSettings()
{
    setupDefaultInterface();
    // Written second, so a key present in both files ends with its "UserDefaults" value.
    writeAll(userDefaults());
}

int IXPreferences::applicationLayoutMode()
{
    return value(ApplicationLayoutModeKey).toInt();
}

int IXPreferences::checkForUpdateOnStart()
{
    return value(CheckForUpdateOnStartKey).toInt();
}

int IXPreferences::preferencesBuildNumber()
{
    return value(BuildNumberKey).toInt();
}

void IXPreferences::setPreferencesBuildNumber(int buildNumber)
{
    setValue(BuildNumberKey, buildNumber);
}

int IXPreferences::bundleBuildNumber()
{
    return QStringLiteral(IX_BUNDLE_VERSION).toInt();
}

void IXPreferences::cleanup()
{
    const auto store = settings();
    store->clear();
    store->sync();
}

bool IXPreferences::resetWhenBuildChanged(int bundleBuild)
{
    const int stored = preferencesBuildNumber();
    // A missing number reads as 0: stored 0 with bundle 30 resets, while stored 27 with bundle 30
    // keeps everything, including the stored 27.
    if (stored == bundleBuild || stored >= FirstKeptBuild) return false;
    // Clearing also removes the build number, so it has to come before the number is stored.
    cleanup();
    setPreferencesBuildNumber(bundleBuild);
    setupDefaultSettings();
    settings()->sync();
    return true;
}

int IXPreferences::autosavingDelaySeconds(int currentSeconds, int minutes)
{
    // Dividing by 60.0 keeps the fraction for the rounding: 90 seconds count as 2 minutes, so a
    // setting of 2 keeps 90 and a setting of 3 gives 180.
    const int currentMinutes = static_cast<int>(std::ceil(currentSeconds / 60.0));
    return currentMinutes == minutes ? currentSeconds : minutes * 60;
}

void IXPreferences::applyAutosavingDelay()
{
    IXDocumentController& controller = IXDocumentController::shared();
    // A missing, non-numeric or negative setting becomes 0 minutes.
    const int minutes = std::max(0, value(DocumentAutosavingDelayKey).toInt());
    controller.setAutosavingDelay(autosavingDelaySeconds(controller.autosavingDelay(), minutes));
}

void IXPreferences::updateSettings()
{
    // Has to precede the early return below, or the delay would be applied only when the font is
    // missing.
    applyAutosavingDelay();
    if (value(TextNoteEditorFontAttributesKey).isValid()) return;
    const QVariantMap defaults = interfaceDefaults();
    if (defaults.contains(TextNoteEditorFontAttributesKey))
        setValue(TextNoteEditorFontAttributesKey, defaults.value(TextNoteEditorFontAttributesKey));
}

QFont IXPreferences::fontFromAttributes(const QVariantMap& attributes)
{
    const QString family = attributes.value(QStringLiteral("NSFontNameAttribute")).toString();
    const QString face = attributes.value(QStringLiteral("NSFontFaceAttribute")).toString();
    // The style's weight and slant as the font system has them; a family without that style
    // keeps its plain one.
    QFont font(family);
    // For a style it cannot match, QFontDatabase::font returns the application's default font, so
    // the check is what preserves the family. The 12 points remain only if no positive size is
    // stored.
    if (!face.isEmpty() && QFontDatabase::styles(family).contains(face)) font = QFontDatabase::font(family, face, 12);
    const int size = attributes.value(QStringLiteral("NSFontSizeAttribute")).toInt();
    if (size > 0) font.setPointSize(size);
    return font;
}

QVariantMap IXPreferences::attributesFromFont(const QFont& font)
{
    // Half points round up, 10.5 to 11. A font sized in pixels has point size -1, which
    // fontFromAttributes ignores when reading it back.
    QVariantMap attributes {{QStringLiteral("NSFontNameAttribute"), font.family()},
                            {QStringLiteral("NSFontSizeAttribute"), qRound(font.pointSizeF())}};
    // The style chosen with the family ("Bold Italic"); none for the plain one.
    const QString face = UTFontAttributesToStringTransformer::styleName(font);
    if (!face.isEmpty()) attributes.insert(QStringLiteral("NSFontFaceAttribute"), face);
    return attributes;
}
