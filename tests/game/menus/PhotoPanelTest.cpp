// The photo panel past its gate: where the system has a picture chooser of its own (a browser),
// a button opens it in place of the folder's list, and the file it hands back is read off the
// frame and shown with the motif's frame, which a drag moves inside the photo and the tick keeps.
#include "game/app/OwnPhotos.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PhotoCropView.h"
#include "game/menus/PhotoPanelView.h"
#include "game/scenes/PhotoPanelBuilder.h"

#include "DialogWorld.h"
#include "tests/engine/photo/JpegFixture.h"
#include "tests/engine/prefs/PrefsTestFolder.h"

#include "engine/Engine.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

engine::SceneObject* Child(engine::SceneObject& root, const std::string& name)
{
    for (engine::RectTransform* rect : root.GetComponentsInChildren<engine::RectTransform>(true)) {
        if (rect->Owner().Name() == name) return &rect->Owner();
    }
    return nullptr;
}

class PhotoPanelTest : public ::testing::Test {
protected:
    PhotoPanelTest()
    {
        World().Device().PictureChooser = true;
        OwnPhotos::Instance().UseMemoryOnly();
        OwnPhotos::Instance().SetWorkQueue(&World().Engine().Work());
        view = &BuildPhotoPanel(World().Scene(), dialogs.CanvasObject());
        view->Initialize([this](const std::string& id, bool added) {
            if (added) this->added.push_back(id);
        });
        World().Step();
    }
    ~PhotoPanelTest() override { engine::Engine::ResetStatics(); }

    test::World& World() { return dialogs.world; }
    engine::SceneObject& Part(const std::string& name)
    {
        engine::SceneObject* part = Child(view->Owner(), name);
        if (!part) throw std::runtime_error("no " + name);
        return *part;
    }
    void PassTheGate()
    {
        view->OpenToAdd();
        World().Step();
        const engine::Vector2 gate = test::DialogWorld::CentreOf(Part("ParentalGate"));
        World().TouchDown(0, gate);
        World().Step();
        World().Advance(ParentalGate::HOLD_TIME + 2 * test::World::FRAME);
        World().TouchUp(0, gate);
        World().Step();
    }
    // Until the step under way has handed its outcome over; false when it never does.
    bool StepWhileBusy()
    {
        for (int frame = 0; frame < 10; ++frame) {
            if (!view->IsBusy()) return true;
            World().Step();
        }
        return !view->IsBusy();
    }
    void Drag(engine::Vector2 from, engine::Vector2 to)
    {
        World().TouchDown(0, from);
        World().Step();
        for (int i = 1; i <= 10; ++i) {
            World().TouchMove(0, from + (to - from) * (float(i) / 10.0f));
            World().Step();
        }
        World().TouchUp(0, to);
        World().Step();
    }

    test::DialogWorld dialogs;
    PhotoPanelView* view = nullptr;
    std::vector<std::string> added;
    prefs_test::TempFolder temp;
};

TEST_F(PhotoPanelTest, TheSystemsChooserIsOpenedAndItsFileIsPlacedInTheFrameAndKept)
{
    PassTheGate();
    ASSERT_TRUE(Part("Chooser").ActiveSelf());
    EXPECT_TRUE(Part("ChoosePhoto").ActiveSelf());
    EXPECT_FALSE(Part("File0").ActiveSelf());
    EXPECT_FALSE(Part("NoneFound").ActiveSelf());
    dialogs.Tap(test::DialogWorld::CentreOf(Part("ChoosePhoto")));
    EXPECT_EQ(World().Device().PictureChooserOpened, 1);

    // A wide photo, red on its left third and blue on the rest: the frame moves across only.
    const std::filesystem::path file = temp.Path() / "wide.jpg";
    const auto bytes = test::WriteJpeg(1200, 600, [](int x, int) { return x < 400 ? test::Rgb{220, 30, 30} : test::Rgb{30, 30, 220}; });
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    World().DropFile(file.string());
    World().Step();
    EXPECT_TRUE(view->IsBusy());
    EXPECT_TRUE(Part("Busy").ActiveSelf());
    EXPECT_FALSE(Part("Chooser").ActiveSelf());
    // A second choice while the first is read is ignored.
    World().DropFile(file.string());
    ASSERT_TRUE(StepWhileBusy());
    ASSERT_TRUE(view->IsCropping());
    PhotoCropView& crop = *view->Crop();
    EXPECT_FLOAT_EQ(crop.Crop().CentreX, 0.5f);
    EXPECT_FLOAT_EQ(crop.Crop().CentreY, 0.5f);
    // The frame is 800 of the photo's 1200 pixels wide and as high as the photo.
    EXPECT_NEAR(crop.FrameRect().width, 800.0f / 1200.0f, 1e-3f);
    EXPECT_NEAR(crop.FrameRect().height, 1.0f, 1e-3f);

    // A drag moves the frame by as much as the finger moves, and no further than the edge.
    const engine::Rect picture = engine::RectTransform::On(Part("Picture")).ScreenRect();
    const engine::Vector2 middle = picture.Center();
    Drag(middle, middle + engine::Vector2{-picture.width / 12.0f, picture.height});
    EXPECT_NEAR(crop.Crop().CentreX, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(crop.Crop().CentreY, 0.5f);
    Drag(middle, middle - engine::Vector2{picture.width, 0.0f});
    EXPECT_FLOAT_EQ(crop.Crop().CentreX, 0.0f);
    EXPECT_FLOAT_EQ(crop.FrameRect().x, 0.0f);

    // The tick keeps it cut at the left edge: the red third shows in the left half.
    dialogs.Tap(test::DialogWorld::CentreOf(Part("ConfirmCrop")));
    EXPECT_TRUE(view->IsBusy());
    ASSERT_TRUE(StepWhileBusy());
    ASSERT_EQ(added, std::vector<std::string>{"photo-1"});
    EXPECT_FALSE(view->IsOpen());
    const auto picturePixels = OwnPhotos::Instance().LoadPicture("photo-1")->ReadImage();
    ASSERT_TRUE(picturePixels);
    const auto at = [&](int x, int y) { return picturePixels->Pixels[(std::size_t(y) * std::size_t(picturePixels->Width) + std::size_t(x)) * 4]; };
    EXPECT_GT(at(OwnPhotos::PICTURE_WIDTH / 4, 600), 180);
    EXPECT_LT(at(OwnPhotos::PICTURE_WIDTH * 3 / 4, 600), 80);
}

TEST_F(PhotoPanelTest, TheCrossGoesBackToTheChoiceAndAFileItCannotUseGivesItsMessage)
{
    PassTheGate();
    const std::filesystem::path text = temp.Path() / "list.jpg";
    std::ofstream(text) << "a shopping list";
    World().DropFile(text.string());
    World().Step();
    ASSERT_TRUE(StepWhileBusy());
    EXPECT_FALSE(view->IsCropping());
    EXPECT_TRUE(Part("CannotUse").ActiveSelf());

    const std::filesystem::path file = temp.Path() / "photo.jpg";
    const auto bytes = test::WriteJpeg(800, 600, [](int, int) { return test::Rgb{90, 160, 60}; });
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    World().DropFile(file.string());
    World().Step();
    ASSERT_TRUE(StepWhileBusy());
    ASSERT_TRUE(view->IsCropping());
    World().Advance(0.5);
    dialogs.Tap(test::DialogWorld::CentreOf(Part("CancelCrop")));
    EXPECT_FALSE(view->IsCropping());
    EXPECT_TRUE(Part("Chooser").ActiveSelf());
    EXPECT_FALSE(Part("CannotUse").ActiveSelf());
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(OwnPhotos::Instance().Ids().empty());
}

} // namespace
