// The game's own sounds as built: music sits well below the effects, the win jingle stands above
// every other sound, and no sound alone comes near the limiter. Integrated loudness (LUFS) of
// each decoded clip, as the sound synthesiser sets it, and for the jingle also the plain RMS.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"

#include "Loudness.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;

// RMS level in dB with the silence before and after the sound left out (below -60 dBFS).
double TrimmedRmsDb(const std::vector<float>& s)
{
    const auto loud = [](float v) { return std::fabs(v) >= 0.001f; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    double sum = 0.0;
    for (auto it = first; it < last; ++it) sum += double(*it) * *it;
    return first < last ? 10.0 * std::log10(sum / double(last - first)) : -INFINITY;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

TEST(LoudnessPlanTest, MusicUnderTheEffectsAndTheWinJingleLoudest)
{
    test::World world{test::World::NO_SERVICES};
    std::vector<double> music, effects;
    double jingle = -INFINITY, loudestOther = -INFINITY, jingleRms = -INFINITY, loudestOtherRms = -INFINITY;
    std::string loudestOtherName, loudestOtherRmsName;
    for (const auto& clip : AudioClip::LoadAll("Audio")) {
        const std::vector<float> samples = clip->Samples();
        const loudness::Measure m = loudness::Measured(samples, clip->Channels(), clip->SampleRate());
        SCOPED_TRACE(clip->Name());
        EXPECT_LT(m.PeakDb, 20.0 * std::log10(engine::Limiter::KNEE)) << "one sound alone passes the limiter untouched";
        const double rms = TrimmedRmsDb(samples);
        if (clip->Name() == "kids_comics_win") {
            jingle = m.Lufs;
            jingleRms = rms;
            continue;
        }
        if (m.Lufs > loudestOther) {
            loudestOther = m.Lufs;
            loudestOtherName = clip->Name();
        }
        if (rms > loudestOtherRms) {
            loudestOtherRms = rms;
            loudestOtherRmsName = clip->Name();
        }
        (clip->Name().find("music") != std::string::npos ? music : effects).push_back(m.Lufs);
    }
    effects.push_back(jingle);
    ASSERT_EQ(music.size(), 3u);
    ASSERT_GE(effects.size(), 7u);
    const double gap = Median(effects) - Median(music);
    EXPECT_GE(gap, 8.0);
    EXPECT_LE(gap, 10.0);
    EXPECT_GE(jingle, loudestOther + 0.5) << "the win jingle is not above " << loudestOtherName;
    // Also by the plain measure: RMS of the sound without its silences.
    EXPECT_GT(jingleRms, loudestOtherRms) << "the win jingle is not above " << loudestOtherRmsName;
}

} // namespace
