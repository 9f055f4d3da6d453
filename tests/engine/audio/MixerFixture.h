#pragma once

// A mixer on a headless engine whose sound device the test pumps, and audio sources on scene
// objects, shared by the mixer, limiter and stream tests.
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"

#include "support/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace test {

class MixerFixture : public ::testing::Test {
protected:
    explicit MixerFixture(engine::WorkQueue::Mode work = engine::WorkQueue::Mode::WorkerThread)
        : _world(World::NO_SERVICES, work)
    {
    }

    void MakeMixer(bool deviceAvailable = true)
    {
        _world.Audio().Available = deviceAvailable;
        _mixer.emplace(_world.Engine());
    }

    engine::AudioSource& Source(const std::string& name = "Channel")
    {
        auto& source = _world.CreateObject(name).AddComponent<engine::AudioSource>();
        source.SetPlayOnAwake(false);
        return source;
    }

    // A source named after the clip, playing it now.
    engine::AudioSource& Play(const std::shared_ptr<engine::AudioClip>& clip, bool loop = false, float pitch = 1.0f)
    {
        auto& source = Source(clip->Name());
        source.SetClip(clip);
        source.SetLoop(loop);
        source.SetPitch(pitch);
        source.Play();
        return source;
    }

    // Frames of the output, left and right, pumped a device buffer at a time with the streams
    // refilled between buffers as the frame loop refills them (on the worker, or on this thread
    // where the work queue runs on the main thread).
    std::vector<float> Pump(int frames)
    {
        std::vector<float> out;
        out.reserve(static_cast<std::size_t>(frames) * 2);
        while (frames > 0) {
            const int block = std::min(frames, BUFFER_FRAMES);
            _world.Audio().Pump(block);
            out.insert(out.end(), _world.Audio().LastBuffer.begin(), _world.Audio().LastBuffer.end());
            frames -= block;
            _mixer->FeedStreams();
            engine::WorkQueue& work = _world.Engine().Work();
            if (work.GetMode() == engine::WorkQueue::Mode::MainThread) work.RunQueued();
            else work.WaitIdle();
        }
        return out;
    }

    static constexpr int BUFFER_FRAMES = 1024;

    World _world;
    std::optional<engine::Mixer> _mixer;
};

} // namespace test
