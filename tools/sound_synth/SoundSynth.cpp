// Sound synthesiser: renders a small text recipe (tempo, voices, notes) into a mono 16-bit WAV.
//
// The instruments are additive or two-operator FM voices with soft envelopes and little energy
// above a few kHz, so effects and music stay gentle. A looping recipe is rendered on a circle:
// notes and reverb that ring past the end continue at the start, so the last sample flows into
// the first. The result is set to a loudness (integrated, in LUFS, over the mono file): the
// game's loudness plan puts music well below the effects, so that effects stand out over it,
// and the win jingle above every other sound. A sound whose peak would then pass the ceiling is
// refused, so no single sound reaches the mixer's limiter.
//
// Recipe format (one directive per line, '#' starts a comment):
//   tempo 96              beats per minute
//   length 64             loop length in beats (looping recipes only)
//   loop yes|no
//   reverb 0.2            wet share of the room
//   ring 0.5              scales the ring of struck instruments (bells, marimba, wood)
//   loudness -17          LUFS of the result (default: MUSIC_LUFS when looping, else EFFECT_LUFS)
//   voice flute 0.3       starts a voice: instrument and gain; the following lines hold its notes
//   E5:1 D5+G5:0.5 r:1 C5>G5:0.25:0.8 [ C4:0.5 E4:0.5 ]*4
// A note is NAME[+NAME...][>NAME]:BEATS[:VELOCITY]; "r" is a rest; '>' glides to the second
// pitch over the note; "[ ... ]*N" repeats a group (the brackets stand apart as their own words).
//
// Usage: sound_synth RECIPE OUT.wav

#include "Loudness.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int SAMPLE_RATE = 44100;
// The loudness plan's levels: effects, and looping music about 9 dB below them.
constexpr double EFFECT_LUFS = -18.0;
constexpr double MUSIC_LUFS = -27.5;
// Highest sample peak of a sound (about -2.5 dBFS): below the mixer limiter's knee (-2 dBFS),
// with room for the lossy encoder's overshoot, so one sound alone always passes it untouched.
constexpr double PEAK_CEILING = 0.75;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

struct Note {
    double startBeat = 0;
    double beats = 0;
    double freq = 0;
    double glideTo = 0;   // 0: no glide
    double velocity = 1;
};

struct Voice {
    std::string instrument;
    double gain = 1;
    std::vector<std::string> tokens;
    std::vector<Note> notes;
    double totalBeats = 0;
};

struct Recipe {
    double tempo = 120;
    double lengthBeats = 0;
    bool loop = false;
    double reverb = 0.15;
    double ring = 1.0;   // scales how long struck instruments ring; short effects use less
    std::optional<double> loudness;   // LUFS; the plan's level for the kind when not given
    std::vector<Voice> voices;
};

std::optional<double> NoteFrequency(const std::string& name)
{
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = semis[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    if (i >= name.size()) return std::nullopt;
    char* end = nullptr;
    const long octave = std::strtol(name.c_str() + i, &end, 10);
    if (*end != '\0' || octave < 0 || octave > 9) return std::nullopt;
    const int midi = 12 * (int(octave) + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool Expand(const std::vector<std::string>& in, std::size_t& pos, std::vector<std::string>& out, int depth)
{
    while (pos < in.size()) {
        const std::string& t = in[pos];
        if (t == "[") {
            ++pos;
            std::vector<std::string> group;
            if (depth > 8 || !Expand(in, pos, group, depth + 1)) return false;
            // Expand stopped at the closing "]*N".
            if (pos >= in.size()) return false;
            const int times = in[pos] == "]" ? 1 : std::atoi(in[pos].c_str() + 2);
            if (times < 1 || times > 1000) return false;
            for (int k = 0; k < times; ++k) out.insert(out.end(), group.begin(), group.end());
            ++pos;
        } else if (t == "]" || t.rfind("]*", 0) == 0) {
            return depth > 0;
        } else {
            out.push_back(t);
            ++pos;
        }
    }
    return depth == 0;
}

bool ParseNotes(Voice& v, const std::string& file)
{
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    if (!Expand(v.tokens, pos, tokens, 0)) {
        std::cerr << "sound_synth: " << file << ": unbalanced repeat group in voice " << v.instrument << "\n";
        return false;
    }
    double beat = 0;
    for (const std::string& t : tokens) {
        std::vector<std::string> parts;
        std::stringstream ss(t);
        for (std::string p; std::getline(ss, p, ':');) parts.push_back(p);
        if (parts.size() < 2 || parts.size() > 3) {
            std::cerr << "sound_synth: " << file << ": bad note '" << t << "'\n";
            return false;
        }
        const double beats = std::strtod(parts[1].c_str(), nullptr);
        const double velocity = parts.size() == 3 ? std::strtod(parts[2].c_str(), nullptr) : 1.0;
        if (!(beats > 0) || !(velocity > 0) || velocity > 2) {
            std::cerr << "sound_synth: " << file << ": bad length or velocity in '" << t << "'\n";
            return false;
        }
        if (parts[0] != "r") {
            std::string pitches = parts[0];
            std::string glide;
            if (const auto g = pitches.find('>'); g != std::string::npos) {
                glide = pitches.substr(g + 1);
                pitches = pitches.substr(0, g);
            }
            std::stringstream ps(pitches);
            for (std::string p; std::getline(ps, p, '+');) {
                const auto f = NoteFrequency(p);
                const auto g = glide.empty() ? std::optional<double>(0.0) : NoteFrequency(glide);
                if (!f || !g) {
                    std::cerr << "sound_synth: " << file << ": bad pitch in '" << t << "'\n";
                    return false;
                }
                v.notes.push_back({beat, beats, *f, *g, velocity});
            }
        }
        beat += beats;
    }
    v.totalBeats = beat;
    return true;
}

std::optional<Recipe> ReadRecipe(const std::string& path)
{
    std::ifstream f(path);
    if (!f) {
        std::cerr << "sound_synth: cannot read " << path << "\n";
        return std::nullopt;
    }
    Recipe r;
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        ++lineNo;
        // A comment starts with a '#' that begins a word, so sharps like F#5 stay notes.
        for (std::size_t h = 0; h < line.size(); ++h) {
            if (line[h] == '#' && (h == 0 || std::isspace(static_cast<unsigned char>(line[h - 1])))) {
                line.erase(h);
                break;
            }
        }
        std::stringstream ss(line);
        std::string word;
        if (!(ss >> word)) continue;
        if (word == "tempo") ss >> r.tempo;
        else if (word == "length") ss >> r.lengthBeats;
        else if (word == "reverb") ss >> r.reverb;
        else if (word == "ring") ss >> r.ring;
        else if (word == "loudness") {
            double lufs = 0;
            ss >> lufs;
            r.loudness = lufs;
        }
        else if (word == "loop") {
            std::string v;
            ss >> v;
            r.loop = v == "yes";
        } else if (word == "voice") {
            Voice v;
            ss >> v.instrument >> v.gain;
            r.voices.push_back(v);
        } else {
            if (r.voices.empty()) {
                std::cerr << "sound_synth: " << path << ":" << lineNo << ": notes before any voice\n";
                return std::nullopt;
            }
            do r.voices.back().tokens.push_back(word);
            while (ss >> word);
        }
    }
    if (!(r.tempo > 10 && r.tempo < 2000) || r.voices.empty() || (r.loop && !(r.lengthBeats > 0)) || r.reverb < 0 || r.reverb > 1 || !(r.ring > 0.05 && r.ring <= 4)
        || (r.loudness && !(*r.loudness > -60 && *r.loudness < 0))) {
        std::cerr << "sound_synth: " << path << ": needs a tempo, at least one voice, and a length when looping\n";
        return std::nullopt;
    }
    for (Voice& v : r.voices) {
        if (!ParseNotes(v, path)) return std::nullopt;
        if (r.loop && v.totalBeats > r.lengthBeats + 1e-9) {
            std::cerr << "sound_synth: " << path << ": voice " << v.instrument << " runs " << v.totalBeats << " beats, longer than the loop\n";
            return std::nullopt;
        }
    }
    return r;
}

// Raised-cosine rise from 0 to 1 over `a` seconds: no click, no hard edge.
double SoftRise(double t, double a)
{
    if (t >= a) return 1.0;
    if (t <= 0) return 0.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / a);
}

// Sustained envelope: soft attack, decay to a level, release after the note is let go.
double Sustained(double t, double held, double attack, double decay, double level, double release)
{
    double e = SoftRise(t, attack);
    if (t > attack) e = level + (1.0 - level) * std::exp(-(t - attack) / decay);
    if (t > held) {
        const double atHeld = held > attack ? level + (1.0 - level) * std::exp(-(held - attack) / decay) : SoftRise(held, attack);
        e = atHeld * std::max(0.0, 1.0 - (t - held) / release);
        e *= e;
    }
    return e;
}

struct Partial {
    double ratio;
    double amp;
    double decay;   // seconds; 0 for sustained
};

class Synth {
public:
    explicit Synth(double ring) : _ring(ring) {}

    // Renders one note; the result may be longer than the note (its ring and release).
    std::vector<float> Render(const std::string& instrument, double f0, double f1, double seconds, double velocity)
    {
        if (instrument == "flute") return Sustain(f0, f1, seconds, velocity, {{1, 1, 0}, {2, 0.22, 0}, {3, 0.07, 0}}, 0.06, 0.3, 0.75, 0.15, 0.004);
        if (instrument == "pad") return Pad(f0, seconds, velocity);
        if (instrument == "bass") return Sustain(f0, f1, seconds * 0.92, velocity, {{1, 1, 0}, {2, 0.35, 0}, {3, 0.1, 0}}, 0.012, 0.35, 0.6, 0.08, 0.0);
        if (instrument == "marimba") return Struck(f0, f1, seconds, velocity, {{1, 1, 0.38}, {2, 0.08, 0.2}, {3.93, 0.18, 0.07}}, 0.004, 1.4);
        if (instrument == "bell") return Struck(f0, f1, seconds, velocity, {{1, 1, 1.1}, {2.76, 0.2, 0.35}, {5.4, 0.04, 0.12}}, 0.003, 2.6);
        if (instrument == "wood") return Struck(f0, f1, seconds, velocity, {{1, 1, 0.035}, {2.7, 0.3, 0.015}}, 0.0015, 0.18);
        if (instrument == "blip") return Blip(f0, f1, seconds, velocity);
        if (instrument == "epiano") return EPiano(f0, seconds, velocity);
        if (instrument == "tick") return Tick(velocity);
        if (instrument == "kick") return Kick(velocity);
        std::cerr << "sound_synth: unknown instrument " << instrument << "\n";
        std::exit(1);
    }

private:
    static double Freq(double f0, double f1, double t, double seconds)
    {
        if (f1 <= 0) return f0;
        const double x = std::clamp(t / seconds, 0.0, 1.0);
        const double s = x * x * (3 - 2 * x);
        return f0 * std::pow(f1 / f0, s);
    }

    std::vector<float> Sustain(double f0, double f1, double held, double vel, const std::vector<Partial>& partials, double attack,
                               double decay, double level, double release, double vibrato)
    {
        const std::size_t n = std::size_t((held + release) * SAMPLE_RATE) + 1;
        std::vector<float> out(n);
        std::vector<double> phase(partials.size(), 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            const double vib = 1.0 + vibrato * SoftRise(t - 0.25, 0.4) * std::sin(TWO_PI * 5.0 * t);
            const double f = Freq(f0, f1, t, held) * vib;
            double s = 0;
            for (std::size_t p = 0; p < partials.size(); ++p) {
                // Upper partials fade as the pitch rises, keeping high notes mellow.
                const double hz = f * partials[p].ratio;
                if (hz > 9000) continue;
                phase[p] += TWO_PI * hz / SAMPLE_RATE;
                s += partials[p].amp * std::sin(phase[p]) * (hz > 3000 ? 3000 / hz : 1.0);
            }
            out[i] = float(s * vel * Sustained(t, held, attack, decay, level, release));
        }
        return out;
    }

    std::vector<float> Struck(double f0, double f1, double seconds, double vel, const std::vector<Partial>& partials, double attack,
                              double ring)
    {
        ring *= _ring;
        const std::size_t n = std::size_t(ring * SAMPLE_RATE);
        std::vector<float> out(n);
        std::vector<double> phase(partials.size(), 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            const double f = Freq(f0, f1, t, seconds);
            double s = 0;
            for (std::size_t p = 0; p < partials.size(); ++p) {
                const double hz = f * partials[p].ratio;
                if (hz > 9000) continue;
                phase[p] += TWO_PI * hz / SAMPLE_RATE;
                s += partials[p].amp * std::exp(-t / (partials[p].decay * _ring)) * std::sin(phase[p]);
            }
            // The last tenth of the ring fades to zero so nothing is cut off with a click.
            const double tail = std::min(1.0, (ring - t) / (0.1 * ring));
            out[i] = float(s * vel * SoftRise(t, attack) * tail);
        }
        return out;
    }

    std::vector<float> Pad(double f, double held, double vel)
    {
        const double release = 0.6;
        const std::size_t n = std::size_t((held + release) * SAMPLE_RATE) + 1;
        std::vector<float> out(n);
        const double detune[] = {0.9965, 1.0, 1.0035};
        double ph[3][3] = {};
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            double s = 0;
            for (int d = 0; d < 3; ++d) {
                for (int h = 0; h < 3; ++h) {
                    const double amp[] = {1.0, 0.3, 0.1};
                    ph[d][h] += TWO_PI * f * detune[d] * (h + 1) / SAMPLE_RATE;
                    s += amp[h] * std::sin(ph[d][h]) / 3.0;
                }
            }
            out[i] = float(s * vel * Sustained(t, held, 0.35, 1.0, 1.0, release));
        }
        return out;
    }

    std::vector<float> EPiano(double f, double held, double vel)
    {
        const double release = 0.25;
        const double length = std::min(held, 2.5) + release;
        const std::size_t n = std::size_t(length * SAMPLE_RATE);
        std::vector<float> out(n);
        double pc = 0, pm = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            pm += TWO_PI * f / SAMPLE_RATE;
            pc += TWO_PI * f / SAMPLE_RATE;
            const double index = 1.1 * std::exp(-t / 0.35) + 0.15;
            const double s = std::sin(pc + index * std::sin(pm));
            double env = SoftRise(t, 0.005) * std::exp(-t / 1.3);
            if (t > length - release) env *= std::max(0.0, (length - t) / release);
            out[i] = float(s * vel * env);
        }
        return out;
    }

    std::vector<float> Blip(double f0, double f1, double seconds, double vel)
    {
        const double length = seconds + 0.06;
        const std::size_t n = std::size_t(length * SAMPLE_RATE);
        std::vector<float> out(n);
        double p1 = 0, p2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            const double f = Freq(f0, f1, t, seconds);
            p1 += TWO_PI * f / SAMPLE_RATE;
            p2 += TWO_PI * 2 * f / SAMPLE_RATE;
            const double env = SoftRise(t, 0.012) * std::exp(-t / (0.45 * seconds)) * std::min(1.0, (length - t) / 0.03);
            out[i] = float((std::sin(p1) + 0.12 * std::sin(p2)) * vel * env);
        }
        return out;
    }

    std::vector<float> Tick(double vel)
    {
        const std::size_t n = std::size_t(0.07 * SAMPLE_RATE);
        std::vector<float> out(n);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        double low = 0, lower = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            const double x = noise(_rng);
            // Band of roughly 1.5 to 4 kHz: a soft brush rather than a hiss.
            low += 0.45 * (x - low);
            lower += 0.2 * (low - lower);
            out[i] = float((low - lower) * vel * SoftRise(t, 0.002) * std::exp(-t / 0.014) * std::min(1.0, (0.07 - t) / 0.02));
        }
        return out;
    }

    std::vector<float> Kick(double vel)
    {
        const std::size_t n = std::size_t(0.3 * SAMPLE_RATE);
        std::vector<float> out(n);
        double p = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / SAMPLE_RATE;
            p += TWO_PI * (50 + 60 * std::exp(-t / 0.03)) / SAMPLE_RATE;
            out[i] = float(std::sin(p) * vel * SoftRise(t, 0.003) * std::exp(-t / 0.1) * std::min(1.0, (0.3 - t) / 0.05));
        }
        return out;
    }

    double _ring = 1.0;
    std::mt19937 _rng{20240611u};
};

// A small mono room (four damped combs, two all-passes) plus a gentle low-pass. With `circular`
// the buffer is run twice, keeping the second pass, so the filters' state at the start of the
// loop is the state they reach at its end.
void Room(std::vector<float>& buf, double wet, bool circular)
{
    const int combDelay[] = {1309, 1637, 1811, 1931};
    const int allpassDelay[] = {221, 75};
    std::vector<std::vector<double>> comb(4), allpass(2);
    for (int i = 0; i < 4; ++i) comb[i].assign(combDelay[i], 0.0);
    for (int i = 0; i < 2; ++i) allpass[i].assign(allpassDelay[i], 0.0);
    std::size_t ci[4] = {}, ai[2] = {};
    double damp[4] = {};
    double lowpass = 0;
    const std::size_t n = buf.size();
    std::vector<float> out(n);
    for (int pass = 0; pass < (circular ? 2 : 1); ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const double x = buf[i];
            double r = 0;
            for (int c = 0; c < 4; ++c) {
                const double y = comb[c][ci[c]];
                damp[c] += 0.35 * (y - damp[c]);
                comb[c][ci[c]] = x + 0.8 * damp[c];
                ci[c] = (ci[c] + 1) % comb[c].size();
                r += y * 0.25;
            }
            for (int a = 0; a < 2; ++a) {
                const double d = allpass[a][ai[a]];
                const double v = r + 0.6 * d;
                allpass[a][ai[a]] = v;
                ai[a] = (ai[a] + 1) % allpass[a].size();
                r = d - 0.6 * v;
            }
            const double mixed = x * (1.0 - 0.5 * wet) + r * wet;
            lowpass += 0.62 * (mixed - lowpass);   // about 7 kHz at 44.1 kHz
            out[i] = float(lowpass);
        }
    }
    buf = std::move(out);
}

bool WriteWav(const std::string& path, const std::vector<float>& samples)
{
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](std::uint16_t v) {
            f.put(char(v & 0xff));
            f.put(char(v >> 8));
        };
        const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
        f.write("RIFF", 4);
        u32(36 + dataBytes);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(SAMPLE_RATE);
        u32(SAMPLE_RATE * 2);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(dataBytes);
        for (float s : samples) u16(std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: sound_synth RECIPE OUT.wav\n";
        return 2;
    }
    const std::optional<Recipe> recipe = ReadRecipe(argv[1]);
    if (!recipe) return 1;
    const double secondsPerBeat = 60.0 / recipe->tempo;

    double endBeat = recipe->lengthBeats;
    for (const Voice& v : recipe->voices) endBeat = std::max(endBeat, v.totalBeats);
    Synth synth(recipe->ring);
    std::vector<std::pair<std::size_t, std::vector<float>>> rendered;
    std::size_t total = recipe->loop ? std::size_t(std::llround(recipe->lengthBeats * secondsPerBeat * SAMPLE_RATE)) : 0;
    for (const Voice& v : recipe->voices) {
        for (const Note& n : v.notes) {
            std::vector<float> s = synth.Render(v.instrument, n.freq, n.glideTo, n.beats * secondsPerBeat, n.velocity * v.gain);
            const std::size_t start = std::size_t(std::llround(n.startBeat * secondsPerBeat * SAMPLE_RATE));
            if (!recipe->loop) total = std::max(total, start + s.size());
            rendered.emplace_back(start, std::move(s));
        }
    }
    if (!recipe->loop) total += SAMPLE_RATE;   // room for the reverb's tail
    std::vector<float> mix(total, 0.0f);
    for (const auto& [start, s] : rendered) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const std::size_t at = start + i;
            if (recipe->loop) mix[at % total] += s[i];
            else mix[at] += s[i];
        }
    }
    Room(mix, recipe->reverb, recipe->loop);

    if (!recipe->loop) {
        // Drop the silent end, then fade the last few milliseconds.
        float peak = 0;
        for (float s : mix) peak = std::max(peak, std::abs(s));
        std::size_t end = mix.size();
        while (end > 1 && std::abs(mix[end - 1]) < peak * 5e-3f) --end;
        mix.resize(end);
        const std::size_t fade = std::min<std::size_t>(mix.size(), SAMPLE_RATE * 3 / 100);
        for (std::size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= float(i) / float(fade);
    }
    const loudness::Measure measured = loudness::Measured(mix, 1, SAMPLE_RATE);
    if (!std::isfinite(measured.Lufs)) {
        std::cerr << "sound_synth: " << argv[1] << " renders silence\n";
        return 1;
    }
    const double target = recipe->loudness.value_or(recipe->loop ? MUSIC_LUFS : EFFECT_LUFS);
    const double gain = std::pow(10.0, (target - measured.Lufs) / 20.0);
    const double peak = gain * std::pow(10.0, measured.PeakDb / 20.0);
    if (peak > PEAK_CEILING) {
        std::cerr << "sound_synth: " << argv[1] << ": at " << target << " LUFS its peak would be " << 20 * std::log10(peak)
                  << " dBFS, above the ceiling of " << 20 * std::log10(PEAK_CEILING) << " dBFS: ask for less loudness\n";
        return 1;
    }
    for (float& s : mix) s *= float(gain);
    if (!WriteWav(argv[2], mix)) {
        std::cerr << "sound_synth: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "sound_synth: " << argv[2] << ": " << double(mix.size()) / SAMPLE_RATE << " s" << (recipe->loop ? " (loop)" : "")
              << ", " << target << " LUFS, peak " << 20 * std::log10(peak) << " dBFS\n";
    return 0;
}
