#include "frontend/videoprocessing/PiP.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>

namespace videoprocessing {

cv::Size calcPiPSize(const cv::Mat& image, double widthScale, int pipAspectWidth, int pipAspectHeight)
{
    if (pipAspectWidth <= 0)
        return cv::Size();
    const double destWidth = image.cols * widthScale;
    const double destHeight = destWidth * pipAspectHeight / pipAspectWidth;
    const auto fits = [](double value) {
        return std::isfinite(value) && std::trunc(value) <= std::numeric_limits<int>::max()
            && std::trunc(value) >= std::numeric_limits<int>::min();
    };
    if (!fits(destWidth) || !fits(destHeight))
        return cv::Size();
    return cv::Size(static_cast<int>(destWidth), static_cast<int>(destHeight));
}

void createPiP(cv::Mat& image, const cv::Rect& zoomRect, const cv::Size& pipSize, PiPCorner pipCorner)
{
    const cv::Mat zoomed = image(zoomRect);
    cv::Mat scaled;
    cv::resize(zoomed, scaled, pipSize, 0, 0, cv::INTER_LINEAR);
    const double widthMarg = image.cols * 0.05;
    const double heightMarg = image.rows * 0.05;
    const bool left = pipCorner == PiPCorner::LeftTop || pipCorner == PiPCorner::LeftBottom;
    const bool top = pipCorner == PiPCorner::LeftTop || pipCorner == PiPCorner::RightTop;
    const double x = left ? widthMarg : image.cols - widthMarg - scaled.cols - 1;
    const double y = top ? heightMarg : image.rows - heightMarg - scaled.rows - 1;
    scaled.copyTo(image(cv::Rect(static_cast<int>(x), static_cast<int>(y), scaled.cols, scaled.rows)));
}

} // namespace videoprocessing
