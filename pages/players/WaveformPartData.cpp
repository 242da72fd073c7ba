/*
 * Builds a filled-in run of bars for mediaTypeArrayWithDuration(), which closes one whenever the
 * playing music item changes.
 */
#include "pages/players/WaveformPartData.h"

namespace radio {

std::shared_ptr<WaveformPartData> WaveformPartData::dataWithNumberOfWaveForms(std::int64_t numWaveForms,
                                                                            bool isMusic) {
    auto data = std::make_shared<WaveformPartData>();
    data->numWaveForms_ = numWaveForms;
    data->isMusic_ = isMusic;
    return data;
}

}  // namespace radio
