// Writes the shipped multimedia catalog into a resources folder:
//
//   resources/ixmcroot.plist     the top-level items: Recent, Favorites, Search, "Clip Art"
//                                (parent of the shipped categories) and "User Area"
//   resources/mmc/<Category>.ixmc/Contents/Resources/
//       content.plist            the category and its pictures (file, thumbnail, order)
//       en.lproj/attributes.plist  English names and keywords
//       Pictures/<name>.png      128 points drawn at 144 dpi (256 pixels)
//       Thumbnails/<name>.png    128 pixels
//   resources/mmc/Sounds.ixmc    short synthesized signals (WAV)
//   resources/Images/mmcatalog_*.png and @2x   the catalog's icons and media previews
//
// Ids are name-based UUIDs, so writing again never changes an id a document holds. The
// catalog is checked in; run the tool after changing a drawing and commit what it wrote:
//
//   ninja -C build CatalogPackages
//   build/bin/CatalogPackages resources
//   build/bin/CatalogPackages --contact-sheet sheet.png 2     (every picture on one sheet)
#include "CatalogIcons.h"
#include "ClipArt.h"
#include "Platform/System/PLOutput.h"
#include "Platform/XML/PLPropertyList.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <QUuid>
#include <QtEndian>
#include <QtMath>

#include <cmath>

namespace {

// Goes into every id, so changing it would change them all.
const QUuid Namespace = QUuid::fromString(QStringLiteral("{6c1f6f4e-2b1a-5d5e-9a43-1f0c9b7e2d11}"));

// A version 5 UUID is a hash of the namespace and the name: equal names give equal ids, and
// renaming an item gives it a new one. Callers put "root/" or the category in front, so the same
// name may occur in several places without a clash.
QString idFor(const QString& name)
{
    return QUuid::createUuidV5(Namespace, name).toString(QUuid::WithoutBraces).toUpper();
}

// Turns a display name into a file name, so "100% Don't" becomes "100percent-dont". The percent
// sign and the apostrophe must be handled before the loop, which would turn both into hyphens.
QString fileStem(const QString& name)
{
    QString stem = name.toLower();
    stem.replace(QLatin1Char('%'), QStringLiteral("percent"));
    stem.replace(QLatin1Char('\''), QString());
    for (QChar& c : stem) {
        if (!c.isLetterOrNumber()) c = QLatin1Char('-');
    }
    return stem;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (PLOutput::write(path, bytes)) return true;
    QTextStream(stderr) << "cannot write " << path << "\n";
    return false;
}

bool writePlist(const QString& path, const QVariant& value)
{
    return writeBytes(path, PLPropertyList::write(value));
}

// A mono 16-bit WAV of the samples at 22,050 Hz.
QByteArray wav(const std::vector<qint16>& samples)
{
    // Must agree with the 22050 used in tones(), or the sounds play at the wrong pitch and length.
    const quint32 rate = 22050;
    QByteArray bytes;
    // WAV numbers are little-endian, so the bytes are put in that order whatever the host uses.
    const auto put32 = [&bytes](quint32 value) {
        char b[4];
        qToLittleEndian(value, b);
        bytes.append(b, 4);
    };
    const auto put16 = [&bytes](quint16 value) {
        char b[2];
        qToLittleEndian(value, b);
        bytes.append(b, 2);
    };
    bytes += "RIFF";
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then two per sample. The 0.04 second click has 882 samples, so 36 +
    // 1764 = 1800.
    put32(36 + quint32(samples.size() * 2));
    bytes += "WAVEfmt ";
    // The length of the format chunk's body, followed by 1 for plain PCM and 1 for a single
    // channel.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together with it.
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(quint32(samples.size() * 2));
    // The cast keeps the bit pattern, so a sample of -1 is stored as FF FF.
    for (qint16 sample : samples) put16(quint16(sample));
    return bytes;
}

// Tones one after another: (frequency, seconds), each with a soft attack and decay.
std::vector<qint16> tones(const std::vector<std::pair<double, double>>& notes, double volume = 0.45)
{
    std::vector<qint16> samples;
    for (const auto& [frequency, seconds] : notes) {
        // The fraction is dropped: 0.25 seconds gives 5512 samples, not 5512.5.
        const int count = int(seconds * 22050);
        for (int i = 0; i < count; ++i) {
            const double t = i / 22050.0;
            // Rises from zero over the first 200 samples, about 9 ms, so a note does not start
            // with a click. The decay depends on the share of the note played, so a note of any
            // length ends near exp(-3), about 5 percent.
            const double envelope = std::min(1.0, i / 200.0) * std::exp(-3.0 * t / seconds);
            // The tone plus its octave at a quarter of the strength. A frequency of 0 is a pause:
            // it still adds its samples, all of them silent.
            const double wave
                = frequency > 0 ? std::sin(2 * M_PI * frequency * t) + 0.25 * std::sin(4 * M_PI * frequency * t) : 0;
            // The wave stays within 1.25, so at the default volume the value is at most 1.25 *
            // 0.45 * 32000 = 18000. The clamp keeps larger volumes inside the range of qint16.
            samples.push_back(qint16(std::clamp(wave * envelope * volume, -1.0, 1.0) * 32000));
        }
    }
    return samples;
}

// One row of the sound table. The name serves as English name and, through idFor() and fileStem(),
// as the source of the id and the file name; the notes go to tones().
struct Sound {
    const char* name;
    const char* keywords;
    std::vector<std::pair<double, double>> notes;
};

// Writes the root list, then the categories, the sounds and the icons. It stops at the first
// failure and leaves what was written up to then, so a failed run can leave an incomplete catalog.
bool writeCatalog(const QString& resources)
{
    // Used as the key of the "Clip Art" item and as the parent of each category, which is what
    // ties the packages to the root list.
    const QString clipArt = idFor(QStringLiteral("root/Clip Art"));
    const auto root = [](const QString& type, const QString& name, const QString& icon, int order) {
        return QVariantMap {{QStringLiteral("Type"), type},
                            {QStringLiteral("Attributes"),
                             QVariantMap {{QStringLiteral("Name"), name},
                                          {QStringLiteral("Icon"), icon},
                                          {QStringLiteral("Order"), order}}}};
    };
    // The map sorts by key, here the id, so the order of these lines is lost. The position of an
    // item is carried by its "Order" value, 0 to 4.
    QVariantMap rootItems {
        {idFor(QStringLiteral("root/Recent")),
         root(QStringLiteral("SmartSection"), QStringLiteral("Recent"), QStringLiteral("mmcatalog_recent"), 0)},
        {idFor(QStringLiteral("root/Favorites")),
         root(QStringLiteral("SmartSection"), QStringLiteral("Favorites"), QStringLiteral("mmcatalog_favorites"), 1)},
        {idFor(QStringLiteral("root/Search")),
         root(QStringLiteral("SmartSection"), QStringLiteral("Search"), QStringLiteral("mmcatalog_search"), 2)},
        {clipArt, root(QStringLiteral("Section"), QStringLiteral("Clip Art"), QStringLiteral("mmcatalog_clipart"), 3)},
    };
    QVariantMap userArea
        = root(QStringLiteral("Section"), QStringLiteral("User Area"), QStringLiteral("mmcatalog_userarea"), 4);
    // Stands beside "Type" and "Attributes", not inside the attributes, which is why this item is
    // built apart from the others.
    userArea.insert(QStringLiteral("UserItem"), true);
    rootItems.insert(idFor(QStringLiteral("root/User Area")), userArea);
    // The default roots call idFor() with the same names as the items above, so the ids match. A
    // name changed in one place must be changed in the other.
    if (!writePlist(resources + QStringLiteral("/ixmcroot.plist"),
                    QVariantMap {{QStringLiteral("Root Items"), rootItems},
                                 {QStringLiteral("Default Roots"),
                                  QVariantMap {{QStringLiteral("RECENT"), idFor(QStringLiteral("root/Recent"))},
                                               {QStringLiteral("FAVORITES"), idFor(QStringLiteral("root/Favorites"))},
                                               {QStringLiteral("SEARCH"), idFor(QStringLiteral("root/Search"))}}}}))
        return false;

    // Starts from an empty folder so that files of renamed or dropped pictures do not linger.
    // Anything else kept under mmc is lost too.
    QDir(resources + QStringLiteral("/mmc")).removeRecursively();
    // The sequence of these lists sets the order of the categories in the catalog.
    QList<ClipArtCategory> categories
        = ClipArt::symbolCategories() + ClipArt::lifeCategories() + ClipArt::worldCategories();
    int categoryOrder = 0;
    for (const ClipArtCategory& category : categories) {
        // The category's name is used as it is, without fileStem(), so it must be valid as a
        // folder name.
        const QString folder
            = resources + QStringLiteral("/mmc/") + category.name + QStringLiteral(".ixmc/Contents/Resources");
        const QString categoryId = idFor(category.name);
        // The category is the first entry of its own package and the parent of its pictures. Both
        // maps use the same ids: this one holds structure and files, the next one the English
        // texts.
        QVariantMap content {
            {categoryId,
             QVariantMap {{QStringLiteral("Type"), QStringLiteral("Section")},
                          {QStringLiteral("Parent"), clipArt},
                          {QStringLiteral("Attributes"), QVariantMap {{QStringLiteral("Order"), categoryOrder++}}}}}};
        QVariantMap english {
            {categoryId,
             QVariantMap {{QStringLiteral("Name"), category.name}, {QStringLiteral("Keywords"), category.keywords}}}};
        int order = 0;
        for (const ClipArtPicture& picture : category.pictures) {
            const QString id = idFor(category.name + QLatin1Char('/') + picture.name);
            // The id contains the category, so only two equal names within one category meet here.
            // Without the check the second picture would replace the first in both maps.
            if (content.contains(id)) {
                QTextStream(stderr) << "two pictures named " << picture.name << "\n";
                return false;
            }
            const QString file = QStringLiteral("Pictures/") + fileStem(picture.name) + QStringLiteral(".png");
            const QString thumbnail = QStringLiteral("Thumbnails/") + fileStem(picture.name) + QStringLiteral(".png");
            // The conditions run from left to right, so both folders exist before a picture is
            // saved. One drawing gives both files: scale 2 makes 256 pixels, scale 1 makes 128.
            if (!QDir().mkpath(folder + QStringLiteral("/Pictures"))
                || !QDir().mkpath(folder + QStringLiteral("/Thumbnails"))
                || !savePicture(renderDrawing(picture.draw, QSize(128, 128), 2), folder + QLatin1Char('/') + file)
                || !savePicture(renderDrawing(picture.draw, QSize(128, 128), 1), folder + QLatin1Char('/') + thumbnail))
                return false;
            // The paths are relative to Contents/Resources, and the order counts from 0 again in
            // each category.
            content.insert(id,
                           QVariantMap {{QStringLiteral("Type"), QStringLiteral("Image")},
                                        {QStringLiteral("Parent"), categoryId},
                                        {QStringLiteral("Attributes"),
                                         QVariantMap {{QStringLiteral("FileName"), file},
                                                      {QStringLiteral("Thumbnail"), thumbnail},
                                                      {QStringLiteral("Order"), order++}}}});
            english.insert(
                id,
                QVariantMap {{QStringLiteral("Name"), picture.name}, {QStringLiteral("Keywords"), picture.keywords}});
        }
        // Written after the pictures, so a content.plist never lists a picture that could not be
        // saved.
        if (!writePlist(folder + QStringLiteral("/content.plist"), content)
            || !writePlist(folder + QStringLiteral("/en.lproj/attributes.plist"), english))
            return false;
    }

    // Notes are pairs of hertz and seconds; {0, 0.05} is a short gap. The alert thus lasts 0.12 +
    // 0.05 + 0.12 + 0.05 + 0.2 = 0.54 seconds.
    const Sound sounds[] = {
        {"Chime", "chime bell gentle notice", {{880, 0.25}, {1318.5, 0.45}}},
        {"Alert", "alert attention warning", {{660, 0.12}, {0, 0.05}, {660, 0.12}, {0, 0.05}, {660, 0.2}}},
        {"Success", "success done complete fanfare", {{523.25, 0.12}, {659.25, 0.12}, {783.99, 0.12}, {1046.5, 0.35}}},
        {"Error", "error failure wrong", {{220, 0.2}, {174.6, 0.4}}},
        {"Click", "click tap button", {{1800, 0.04}}},
    };
    const QString soundFolder = resources + QStringLiteral("/mmc/Sounds.ixmc/Contents/Resources");
    const QString soundsId = idFor(QStringLiteral("Sounds"));
    // After the loop categoryOrder equals the number of picture categories, which puts the sounds
    // behind the last of them.
    QVariantMap content {
        {soundsId,
         QVariantMap {{QStringLiteral("Type"), QStringLiteral("Section")},
                      {QStringLiteral("Parent"), clipArt},
                      {QStringLiteral("Attributes"), QVariantMap {{QStringLiteral("Order"), categoryOrder}}}}}};
    QVariantMap english {{soundsId,
                          QVariantMap {{QStringLiteral("Name"), QStringLiteral("Sounds")},
                                       {QStringLiteral("Keywords"), QStringLiteral("sound audio signal")}}}};
    int order = 0;
    for (const Sound& sound : sounds) {
        const QString name = QLatin1String(sound.name);
        // Names in the table must differ, since an equal name would give the same id and the same
        // file.
        const QString id = idFor(QStringLiteral("Sounds/") + name);
        const QString file = QStringLiteral("Sounds/") + fileStem(name) + QStringLiteral(".wav");
        if (!writeBytes(soundFolder + QLatin1Char('/') + file, wav(tones(sound.notes)))) return false;
        // Unlike a picture, a sound has the type "Media" with a "MediaFileType" and no thumbnail.
        content.insert(id,
                       QVariantMap {{QStringLiteral("Type"), QStringLiteral("Media")},
                                    {QStringLiteral("Parent"), soundsId},
                                    {QStringLiteral("Attributes"),
                                     QVariantMap {{QStringLiteral("FileName"), file},
                                                  {QStringLiteral("MediaFileType"), QStringLiteral("SOUND")},
                                                  {QStringLiteral("Order"), order++}}}});
        english.insert(
            id,
            QVariantMap {{QStringLiteral("Name"), name}, {QStringLiteral("Keywords"), QLatin1String(sound.keywords)}});
    }
    if (!writePlist(soundFolder + QStringLiteral("/content.plist"), content)
        || !writePlist(soundFolder + QStringLiteral("/en.lproj/attributes.plist"), english))
        return false;

    // These go to Images, outside the folder cleared above, so the files of an icon taken off the
    // list stay until someone deletes them.
    for (const CatalogIcon& icon : catalogIcons()) {
        if (!writePictures(resources + QStringLiteral("/Images"), icon.name, icon.points, icon.draw)) return false;
    }
    return true;
}

// Every picture and icon on one sheet, at the scale, with its name under it.
bool writeContactSheet(const QString& path, int scale)
{
    QList<std::pair<QString, Drawing>> entries;
    for (const ClipArtCategory& category :
         ClipArt::symbolCategories() + ClipArt::lifeCategories() + ClipArt::worldCategories())
        for (const ClipArtPicture& picture : category.pictures) entries += {picture.name, picture.draw};
    for (const CatalogIcon& icon : catalogIcons()) {
        // Copies for the lambda, which is called long after this loop and its list of icons are
        // gone.
        const QSize points = icon.points;
        const Drawing draw = icon.draw;
        // Drops the 10 characters of "mmcatalog_" to keep the label short.
        entries += {icon.name.mid(10), [points, draw](QPainter& p) {
                        // Brings each icon to the 128-point space of the clip art. A 16-point icon
                        // is scaled by 128 / 16 * 0.5 = 4 and fills half of it each way, while a
                        // 128-point preview keeps its size.
                        p.scale(128.0 / points.width() * (points.width() < 64 ? 0.5 : 1),
                                128.0 / points.height() * (points.width() < 64 ? 0.5 : 1));
                        draw(p);
                    }};
    }
    const int columns = 14;
    const int cell = 80;
    // Rounds up, so 14 entries take one row and 15 take two.
    const int rows = int((entries.size() + columns - 1) / columns);
    // Capturing by reference is enough here, because the sheet is rendered before this function
    // returns.
    const Drawing sheet = [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, columns * cell, rows * (cell + 14)), QColor(0xf4, 0xf5, 0xf7));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(8);
        p.setFont(font);
        for (qsizetype index = 0; index < entries.size(); ++index) {
            const int x = int(index % columns) * cell;
            const int y = int(index / columns) * (cell + 14);
            // Each drawing changes the pen, the brush and perhaps the scale. Restoring brings back
            // the sheet's coordinates and font for the label.
            p.save();
            // The picture is halved to 64 points, which leaves 8 on either side of the 80-point
            // cell. It ends at y + 68, just above the label at y + 70.
            p.translate(x + 8, y + 4);
            p.scale(64.0 / 128, 64.0 / 128);
            entries[index].second(p);
            p.restore();
            p.setPen(ClipArt::Ink);
            p.drawText(QRectF(x, y + 70, cell, 20), Qt::AlignHCenter | Qt::AlignTop, entries[index].first);
        }
    };
    return savePicture(renderDrawing(sheet, QSize(columns * cell, rows * (cell + 14)), scale), path);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is created, so this must come
    // before it. "offscreen" lets the tool run without a display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // toInt() gives 0 for text that is not a number, so such a scale, like 0 or a negative one,
    // becomes 1.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--contact-sheet"))
        return writeContactSheet(arguments.at(2), std::max(1, arguments.at(3).toInt())) ? 0 : 1;
    // The exit code is 2 for a wrong number of arguments and 1 when writing fails.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: CatalogPackages <resources folder> | --contact-sheet <file.png> <scale>\n";
        return 2;
    }
    return writeCatalog(arguments.at(1)) ? 0 : 1;
}
