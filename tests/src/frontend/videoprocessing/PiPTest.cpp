#include "frontend/videoprocessing/PiP.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <limits>

using videoprocessing::calcPiPSize;
using videoprocessing::createPiP;
using videoprocessing::PiPCorner;

TEST(PiPTest, SizesFromTheUntruncatedWidth)
{
    struct Case
    {
        int columns;
        double scale;
        int aspectWidth;
        int aspectHeight;
        cv::Size expected;
    };
    const int huge = std::numeric_limits<int>::max();
    const std::vector<Case> cases {
        {1920, 0.2, 4, 3, {384, 288}}, {1280, 0.2, 4, 3, {256, 192}}, {654, 0.2, 4, 3, {130, 98}},
        {1920, 0.2, 0, 3, {}},         {1920, 0.2, -4, 3, {}},        {1920, 1e12, 4, 3, {}},
        {1920, 0.2, 1, huge, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const cv::Mat image(8, c.columns, CV_8UC4);
        EXPECT_EQ(calcPiPSize(image, c.scale, c.aspectWidth, c.aspectHeight), c.expected);
    }
}

TEST(PiPTest, PlacesTheStretchedRegionInEachCorner)
{
    struct Case
    {
        PiPCorner corner;
        cv::Point topLeft;
    };
    // 1920 x 1080, inset 384 x 288: margins 96 and 54.
    const std::vector<Case> cases {
        {PiPCorner::RightBottom, {1439, 737}},
        {PiPCorner::RightTop, {1439, 54}},
        {PiPCorner::LeftBottom, {96, 737}},
        {PiPCorner::LeftTop, {96, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.corner));
        cv::Mat image(1080, 1920, CV_8UC4, cv::Scalar(0, 0, 0, 0));
        image(cv::Rect(100, 50, 40, 30)).setTo(cv::Scalar(0, 255, 0, 255));
        createPiP(image, cv::Rect(100, 50, 40, 30), cv::Size(384, 288), c.corner);
        const cv::Rect inset(c.topLeft, cv::Size(384, 288));
        EXPECT_EQ(cv::countNonZero(image(inset).reshape(1) == 0), 384 * 288 * 2) << "blue and red stay 0";
        EXPECT_EQ(image.at<cv::Vec4b>(inset.y + 144, inset.x + 192)[1], 255);
        EXPECT_EQ(image.at<cv::Vec4b>(inset.y - 1, inset.x + 192)[1], 0) << "nothing above the inset";
        EXPECT_EQ(image.at<cv::Vec4b>(inset.y + 144, inset.x + 384)[1], 0) << "nothing right of it";
    }
}

TEST(PiPTest, RejectsRegionsAndSizesThatDoNotFit)
{
    cv::Mat image(720, 1280, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    EXPECT_THROW(createPiP(image, cv::Rect(1270, 10, 40, 30), cv::Size(256, 192), PiPCorner::RightBottom),
                 cv::Exception);
    EXPECT_THROW(createPiP(image, cv::Rect(10, 10, 0, 30), cv::Size(256, 192), PiPCorner::RightBottom), cv::Exception);
    EXPECT_THROW(createPiP(image, cv::Rect(10, 10, 40, 30), cv::Size(), PiPCorner::RightBottom), cv::Exception);
    EXPECT_THROW(createPiP(image, cv::Rect(10, 10, 40, 30), cv::Size(1230, 100), PiPCorner::RightBottom),
                 cv::Exception);
}
