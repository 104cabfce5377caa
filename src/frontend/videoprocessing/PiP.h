#pragma once

#include "frontend/videoprocessing/VizorsSettings.h"

#include <opencv2/core.hpp>

namespace videoprocessing {

/// The inset's size for \a image: the width scaled by \a widthScale, the height from the
/// untruncated width and the aspect ratio. Empty for an aspect width of 0 or less, or for a
/// size that does not fit an int.
cv::Size calcPiPSize(const cv::Mat& image, double widthScale, int pipAspectWidth, int pipAspectHeight);

/// Copies \a zoomRect of \a image, stretched to \a pipSize, into \a pipCorner of the image, 5 % of
/// the frame away from its edges. Throws cv::Exception for a region outside the frame, an empty
/// region or size, or an inset that does not fit.
void createPiP(cv::Mat& image, const cv::Rect& zoomRect, const cv::Size& pipSize, PiPCorner pipCorner);

} // namespace videoprocessing
