/*
 * Checks how Image and NewImage build images. New pixels read as zero unless the maker fills the
 * whole image itself, and PixelAccess walks a row one pixel record at a time. Sizes that cannot be
 * stored make the constructor throw std::bad_alloc, while NewImage returns null for them. NewImage
 * takes each side from a kNewImageLike model unless a size tag gives it. LiveCount on Image and
 * Object, with References, shows that no image or reference is left behind, also when several
 * threads make, resize and recycle images at once.
 */
#include "sdk/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

struct Recycler {
    void operator()(Object* object) const { object->Recycle(); }
};
using ImageRef = std::unique_ptr<Image, Recycler>;

}  // namespace

TEST(ImageTest, NewImagesAreZeroed)
{
    const ImageRef image(new Image(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int v = 0; v < 3 * Image::kSlots; ++v) {
            EXPECT_EQ(image->Row(y)[v], 0.0f);
        }
    }
}

// Only an image its maker fills whole is left unzeroed; the others come
// zeroed also where the allocator hands back a block just dirtied.
TEST(ImageTest, NewImagesOfEveryOtherKindAreZeroed)
{
    // Each pass first makes a kImageKindFilledWhole image, fills it with 1.0 and recycles it at
    // the closing brace, so a same-sized block may be reused; the next image must still come out
    // all zero.
    for (const int kind : {0, 6, 8, -7}) {
        {
            const ImageRef dirty(NewImage(kNewImageWidth, 40, kNewImageHeight, 30, kNewImageKind,
                                          kImageKindFilledWhole, 0));
            ASSERT_TRUE(dirty);
            std::fill_n(dirty->Row(0), 40 * 30 * Image::kSlots, 1.0f);
        }
        const ImageRef image(NewImage(kNewImageWidth, 40, kNewImageHeight, 30, kNewImageKind, kind, 0));
        ASSERT_TRUE(image);
        // Both the fill and this count run from Row(0) over 40 * 30 * kSlots floats, treating the
        // rows as one block.
        EXPECT_EQ(std::count(image->Row(0), image->Row(0) + 40 * 30 * Image::kSlots, 0.0f), 40 * 30 * Image::kSlots)
            << "kind " << kind;
    }
    // A NewImage with only the two sizes and no kind tag must come zeroed as well.
    const ImageRef plain(NewImage(kNewImageWidth, 40, kNewImageHeight, 30, 0));
    EXPECT_EQ(std::count(plain->Row(0), plain->Row(0) + 40 * 30 * Image::kSlots, 0.0f), 40 * 30 * Image::kSlots);
}

TEST(ImageTest, PixelAccessRoundTripsTheStoredSlots)
{
    const ImageRef image(new Image(3, 2));
    PixelAccess access;
    for (int y = 0; y < 2; ++y) {
        // SetRow picks the image and row; each SetPixel then writes the next pixel along it, so x
        // runs from 0 to 2 without being passed.
        access.SetRow(image.get(), y);
        for (int x = 0; x < 3; ++x) {
            PixelRecord record{};
            for (int s = 0; s < Image::kSlots; ++s) {
                record[s] = 100.0f * y + 10.0f * x + s;
            }
            access.SetPixel(record);
        }
    }
    // Pixel 2 of row 1 holds 100 + 20 + s in slot s, so 122 in red puts red at slot 2.
    EXPECT_EQ(image->Row(1)[2 * Image::kSlots + kRed], 122.0f) << "rows top to bottom, slots B G R A Z";
    for (int y = 0; y < 2; ++y) {
        access.SetRow(image.get(), y);
        for (int x = 0; x < 3; ++x) {
            PixelRecord record{};
            // record[5] lies past the five stored slots, so GetPixel must leave its -1 in place.
            record[5] = -1.0f;
            access.GetPixel(record);
            for (int s = 0; s < Image::kSlots; ++s) {
                EXPECT_EQ(record[s], 100.0f * y + 10.0f * x + s);
            }
            EXPECT_EQ(record[5], -1.0f) << "slots an image does not store are left alone";
        }
    }
}

TEST(ImageTest, SizesThatCannotBeStoredAreAnAllocationFailure)
{
    // At 20 bytes a pixel (five 4-byte floats), INT_MAX squared needs about 9.2e19 bytes, past a
    // 64-bit size_t; INT_MAX times 2^20 needs about 2.25e16, which fits but cannot be allocated.
    EXPECT_THROW(Image(INT_MAX, INT_MAX), std::bad_alloc) << "byte count overflows size_t";
    EXPECT_THROW(Image(INT_MAX, 1 << 20), std::bad_alloc) << "fits size_t, far beyond memory";
}

TEST(ImageTest, NegativeSizesCountAsZero)
{
    // Each side is clamped on its own: width -4 becomes 0 while the height of 3 is kept.
    const ImageRef image(new Image(-4, 3));
    EXPECT_EQ(image->Width(), 0);
    EXPECT_EQ(image->Height(), 3);
}

TEST(NewImageTest, SizeComesFromTheModelUnlessGiven)
{
    const ImageRef model(new Image(7, 5));
    const struct {
        const char* what;
        TagList tags;
        int width;
        int height;
    } cases[] = {
        {"like the model", TagList(kNewImageLike, model.get(), 0), 7, 5},
        {"explicit size", TagList(kNewImageLike, model.get(), kNewImageWidth, 3, kNewImageHeight, 3, kNewImageKind, 7, 0), 3, 3},
        {"explicit without a model", TagList(kNewImageWidth, 4, kNewImageHeight, 2, kNewImageDepth, 4, 0), 4, 2},
        {"width given, height from the model", TagList(kNewImageLike, model.get(), kNewImageWidth, 9, 0), 9, 5},
        {"empty image", TagList(kNewImageWidth, 0, kNewImageHeight, 0, 0), 0, 0},
    };
    // Size tags override the model one side at a time, so width 9 from a tag combines with height
    // 5 from the model.
    for (const auto& c : cases) {
        const ImageRef image(NewImage(c.tags));
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->Width(), c.width) << c.what;
        EXPECT_EQ(image->Height(), c.height) << c.what;
    }
    // A count of 1 shows NewImage neither kept nor leaked a reference to its model.
    EXPECT_EQ(model->References(), 1) << "the model is only looked at";
}

TEST(NewImageTest, NullWhenNoImageCanBeMade)
{
    const long images = Image::LiveCount();
    const struct {
        const char* what;
        TagList tags;
    } cases[] = {
        {"no size at all", TagList(kNewImageKind, 7, 0)},
        {"height missing", TagList(kNewImageWidth, 4, 0)},
        {"negative width", TagList(kNewImageWidth, -1, kNewImageHeight, 4, 0)},
        {"width beyond int", TagList(kNewImageWidth, 1LL << 32, kNewImageHeight, 1, 0)},
        {"byte count overflows", TagList(kNewImageWidth, INT_MAX, kNewImageHeight, INT_MAX, 0)},
        {"beyond memory", TagList(kNewImageWidth, INT_MAX, kNewImageHeight, 1 << 20, 0)},
    };
    // 1LL << 32 is 4,294,967,296, past INT_MAX, so the call must give null rather than an image of
    // some narrowed width.
    for (const auto& c : cases) {
        EXPECT_EQ(NewImage(c.tags), nullptr) << c.what;
    }
    // No failed call may leave an Image alive.
    EXPECT_EQ(Image::LiveCount(), images);
}

// A tool makes, resizes and gives back images on the host's worker threads,
// all of them like one source image and resizing one shared image, which they
// only read. Run under ThreadSanitizer, this shows the calls race with nothing.
TEST(NewImageTest, ImagesAreMadeResizedAndGivenBackOnSeveralThreadsAtOnce)
{
    const long images = Image::LiveCount();
    const long objects = Object::LiveCount();
    const ImageRef model(new Image(9, 7));
    const ImageRef shared(new Image(6, 4));
    shared->Row(2)[3 * Image::kSlots + kRed] = 5.0f;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&model, &shared, t] {
            for (int i = 0; i < 200; ++i) {
                // The side runs from 1 to 5, shifted by thread, so the threads make and resize
                // images of different sizes at the same time.
                const int side = 1 + (i + t) % 5;
                Image* made = NewImage(kNewImageLike, model.get(), kNewImageWidth, side, kNewImageHeight, side, 0);
                Image* resized = shared->ResizeOfImage(kResizeWidth, side, kResizeHeight, side + 1, kResizeFilter, 7, 0);
                // Use adds a reference to the shared image and Recycle gives it back, so its count
                // also changes from four threads at once and must end at 1.
                shared->Use();
                made->Recycle();
                resized->Recycle();
                shared->Recycle();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The shared pixel still reading 5.0 shows that the resizes only read their source.
    EXPECT_EQ(shared->References(), 1);
    EXPECT_EQ(shared->Row(2)[3 * Image::kSlots + kRed], 5.0f);
    // Only `model` and `shared` remain, so every made and resized image was freed, as Image and as
    // Object.
    EXPECT_EQ(Image::LiveCount(), images + 2);
    EXPECT_EQ(Object::LiveCount(), objects + 2);
}
