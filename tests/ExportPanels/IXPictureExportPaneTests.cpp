// The picture pane offscreen: the quality slider follows the format through the shared
// transformers (registered once), the preview redraws in the chosen format once per turn of
// the event loop, and the document's option set is untouched by what the pane edits.
#include "Office/WordFixtureMap.h"

#include "ExportPanels/IXOptionBinding.h"
#include "ExportPanels/IXPictureExportViewController.h"
#include "ExportPanels/IXPictureFormatTransformer.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXPictureExportOptionSet.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/TestPatience.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Set = IXPictureExportOptionSet;

// Builds a pane on a fresh fixture map for each test. Tests act through the pane's widgets and
// look at two option sets: the document's own, reached through stored, and the pane's
// exportOptions.
class PicturePane : public testing::Test {
protected:
    void SetUp() override
    {
        IXStartupServices::install();
        document = WordFixture::makeMapIn(m_folder.path());
        controller.setDocumentNode(document);
        // A pointer to the set inside the document, not a copy, so the assignment below changes
        // the document itself. It must come before the pane is made, which takes its starting
        // options from this set.
        stored = &document->packageParts().optionsForName(QStringLiteral("export.picture"));
        *stored = Set::pictureExportOptions();
        pane = IXPictureExportViewController::make(*stored, &controller);
        pane->exportView()->show();
    }

    // Picks a format as the user does: the pop-up's item, then its activation.
    void chooseFormat(int format)
    {
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand after the index is set. A format the pop-up lacks would give index -1 and
        // clear the selection.
        QComboBox* popUp = pane->formatPopUp();
        const int index = popUp->findData(format);
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    // Turns of the event loop until the preview was drawn again (up to the tests' patience).
    bool waitForPreview(int count)
    {
        // The count is the total since the pane was made, not the number of further redraws. More
        // redraws than asked for also return true, so a test that needs an exact number compares
        // previewCount itself afterwards.
        QElapsedTimer timer;
        timer.start();
        while (pane->previewCount() < count && timer.elapsed() < TestPatience::Milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pane->previewCount() >= count;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<IXDocumentNode> document;
    IXDocumentOnlyController controller;
    // Points into document, and the pane was given the address of controller. Members are
    // destroyed in reverse order, so the pane goes first and the folder last.
    QVariantMap* stored = nullptr;
    std::unique_ptr<IXPictureExportViewController> pane;
};

bool isPNG(const QByteArray& bytes)
{
    // The signature's eight bytes contain no zero, so the comparison with a C string covers them
    // all.
    return bytes.startsWith("\x89PNG\r\n\x1A\n");
}

}  // namespace

TEST_F(PicturePane, TheQualitySliderAndThePreviewFollowTheFormat)
{
    // The stored set is JPEG at 70.
    EXPECT_EQ(pane->previewCount(), 1);
    // FF D8 opens a JPEG stream, and the next FF begins the marker after it.
    EXPECT_TRUE(pane->previewData().startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(pane->qualitySlider()->isEnabled());
    EXPECT_EQ(pane->qualitySlider()->value(), 70);

    chooseFormat(IXPictureExportOptions::PNG);
    EXPECT_FALSE(pane->qualitySlider()->isEnabled());
    // Two is the preview drawn during SetUp plus one for the new format.
    ASSERT_TRUE(waitForPreview(2));
    EXPECT_EQ(pane->previewCount(), 2);
    EXPECT_TRUE(isPNG(pane->previewData()));
    const QImage preview = QImage::fromData(pane->previewData());
    // The limit is in device pixels: the logical preview width times the screen's ratio. Data that
    // failed to decode would have width 0 and pass here, which the lower bound below rules out.
    EXPECT_LE(preview.width(), IXPictureExportViewController::PreviewSize.width() * pane->exportView()->devicePixelRatioF());
    EXPECT_GT(preview.width(), 50);

    // A PDF is previewed as a picture; the slider stays off.
    chooseFormat(IXPictureExportOptions::PDF);
    EXPECT_FALSE(pane->qualitySlider()->isEnabled());
    ASSERT_TRUE(waitForPreview(3));
    EXPECT_TRUE(isPNG(pane->previewData()));

    chooseFormat(IXPictureExportOptions::JPEG);
    EXPECT_TRUE(pane->qualitySlider()->isEnabled());
    ASSERT_TRUE(waitForPreview(4));
    EXPECT_TRUE(pane->previewData().startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(pane->exportOptions().value(Set::PictureFormat.name).toInt(), IXPictureExportOptions::JPEG);
}

TEST_F(PicturePane, ASliderDragRedrawsOncePerTurn)
{
    const int before = pane->previewCount();
    // Seventeen values, starting from 70, so each step is a real change of the slider. No events
    // are processed in between, hence the unchanged count right after the loop.
    for (int value = 10; value <= 90; value += 5) pane->qualitySlider()->setValue(value);
    EXPECT_EQ(pane->previewCount(), before);
    ASSERT_TRUE(waitForPreview(before + 1));
    // Extra turns give a second queued redraw the chance to show up before the count is checked
    // again.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(pane->previewCount(), before + 1);
    EXPECT_DOUBLE_EQ(pane->exportOptions().value(Set::PictureQuality.name).toDouble(), 90.0);
}

TEST_F(PicturePane, EditsStayInTheWorkingCopy)
{
    // A copy by value, so later writes through stored could not alter it.
    const QVariantMap original = *stored;
    const auto boxes = pane->exportView()->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 5);
    // A click toggles, so the expectations below are the reverse of the starting values:
    // connections began on, the comment indicator off.
    for (QCheckBox* box : boxes) box->click();
    pane->qualitySlider()->setValue(15);
    chooseFormat(IXPictureExportOptions::TIFF);
    // What the panel's Cancel leaves: the document's set as it was.
    EXPECT_EQ(*stored, original);
    const IXPictureExportOptions edited = Set::options(pane->exportOptions());
    EXPECT_FALSE(edited.includeBranchConnections);
    EXPECT_TRUE(edited.includeCommentIndicator);
    EXPECT_EQ(edited.format, IXPictureExportOptions::TIFF);
    // The quality set while the format was JPEG survives the switch to TIFF.
    EXPECT_DOUBLE_EQ(edited.quality, 15.0);
    // Switching an include box back restores its value in the copy.
    boxes.first()->click();
    EXPECT_EQ(pane->exportOptions().value(Set::IncludeBranchConnections.name), QVariant(true));
}

TEST_F(PicturePane, TheTransformersAreRegisteredOnceAndReadNullAsNo)
{
    const auto isJPG = PLValueTransformer::valueTransformerForName(IXPictureFormatTransformer::IsJPGName);
    const auto isNotJPG = PLValueTransformer::valueTransformerForName(IXPictureFormatTransformer::IsNotJPGName);
    ASSERT_TRUE(isJPG && isNotJPG);
    // Making another pane must leave the same transformer objects under both names, and a further
    // registration reports false.
    const auto second = IXPictureExportViewController::make(*stored, &controller);
    EXPECT_EQ(PLValueTransformer::valueTransformerForName(IXPictureFormatTransformer::IsJPGName), isJPG);
    EXPECT_EQ(PLValueTransformer::valueTransformerForName(IXPictureFormatTransformer::IsNotJPGName), isNotJPG);
    EXPECT_FALSE(IXPictureFormatTransformer::registerJPGTransformers());

    // The two transformers are not opposites: a null value gives false from both. The number 1
    // counts as JPEG whether held as an integer or a double.
    struct Case {
        QVariant value;
        bool jpg, notJPG;
    } cases[] = {
        {QVariant(), false, false}, {QVariant(1), true, false},  {QVariant(2), false, true},
        {QVariant(0), false, true}, {QVariant(1.0), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isJPG->transformedValue(c.value).toBool(), c.jpg) << c.value.toString().toStdString();
        EXPECT_EQ(isNotJPG->transformedValue(c.value).toBool(), c.notJPG) << c.value.toString().toStdString();
    }
}

TEST_F(PicturePane, TheGrabbedPaneShowsItsControlsAndPreview)
{
    pane->exportView()->adjustSize();
    const QImage grabbed = pane->exportView()->grab().toImage();
    const qreal ratio = pane->exportView()->devicePixelRatioF();
    // The grab is in device pixels: a pane 401 wide at ratio 1.5 gives 601.5, rounded to 602.
    EXPECT_EQ(grabbed.width(), qRound(pane->exportView()->width() * ratio));
    EXPECT_GE(pane->exportView()->height(), IXPictureExportViewController::PreviewSize.height());
    // The ratio goes into the file name, so renders at different scales do not overwrite one
    // another: 2 gives picture-pane-2x.png.
    IXSavedRenders::save(grabbed, QStringLiteral("picture-pane-%1x.png").arg(ratio));
}
