// Reading armature exports held in memory, XML and JSON. One iteration reads
// one export of N bones with 100 key frames each and registers its records
// with the data manager; the records are dropped outside the timing. Every
// bone but the first hangs below the first, so one parent's frames are
// shared by all the others, and every bone shows one sprite. Doubling N
// should about double the time.
//
// Counter: key frames read per second.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"

using namespace wick;
using namespace wick::extension;

namespace {

// Both writers and the frames/s counter use this number, so a change keeps the texts and the
// reported rate in step.
const int kFramesPerBone = 100;

// Bones and their animation tracks are matched by this name. The writers spell the parent out as
// "bone0", so boneName(0) must go on giving exactly that.
std::string boneName(int bone) {
    return "bone" + std::to_string(bone);
}

// Builds the text in two passes over the same bones: first the skeleton, then one movement with a
// track per bone.
std::string xmlExport(int bones) {
    std::string xml = "<skeleton version=\"2.0\"><armatures><armature name=\"rig\">";
    for (int b = 0; b < bones; ++b) {
        xml += "<b name=\"" + boneName(b) + "\"";
        // Bone 0 is the root and gets no parent attribute at all; the JSON form writes an empty
        // parent instead.
        if (b > 0) {
            xml += " parent=\"bone0\"";
        }
        xml += " x=\"" + std::to_string(b % 17) + "\" y=\"3\" z=\"" + std::to_string(b) + "\">";
        xml += "<d name=\"part" + std::to_string(b % 8) + ".png\"/></b>";
    }
    xml += "</armature></armatures><animations><animation name=\"rig\">";
    // The movement's dr is the sum of its frames' dr: 100 frames of 2 make 200.
    xml += "<mov name=\"run\" dr=\"" + std::to_string(kFramesPerBone * 2) + "\" to=\"4\" drTW=\"60\" lp=\"1\">";
    for (int b = 0; b < bones; ++b) {
        xml += "<b name=\"" + boneName(b) + "\" sc=\"1\" dl=\"0\">";
        for (int f = 0; f < kFramesPerBone; ++f) {
            // Adding b shifts the x values from bone to bone: at frame 12, bone 0 has 12 and bone
            // 1 has 13 % 13 = 0.
            xml += "<f wick_x=\"" + std::to_string((b + f) % 13) + "\" wick_y=\"" + std::to_string(f % 7) +
                   "\" kX=\"" + std::to_string(f % 30) + "\" kY=\"2\" cX=\"1\" cY=\"1\" dr=\"2\" dI=\"0\" z=\"" +
                   std::to_string(b) + "\" twE=\"0\"/>";
        }
        xml += "</b>";
    }
    return xml + "</mov></animation></animations></skeleton>";
}

// Writes the same bone tree and frame count as xmlExport, though some fields and values differ
// between the two forms.
std::string jsonExport(int bones) {
    std::string json = "{\"content_scale\":1,\"armature_data\":[{\"name\":\"rig\",\"version\":1.1,\"bone_data\":[";
    for (int b = 0; b < bones; ++b) {
        // JSON allows no trailing comma, so the separator goes before each element but the first;
        // the frames below do the same.
        json += b > 0 ? "," : "";
        json += "{\"name\":\"" + boneName(b) + "\",\"parent\":\"" + (b > 0 ? "bone0" : "") + "\",\"x\":" +
                std::to_string(b % 17) + ",\"y\":3,\"z\":" + std::to_string(b) +
                ",\"display_data\":[{\"name\":\"part" + std::to_string(b % 8) +
                ".png\",\"displayType\":0,\"skin_data\":[{\"x\":1,\"y\":2}]}]}";
    }
    json += "]}],\"animation_data\":[{\"name\":\"rig\",\"mov_data\":[{\"name\":\"run\",\"dr\":" +
            std::to_string(kFramesPerBone * 2) + ",\"lp\":true,\"mov_bone_data\":[";
    for (int b = 0; b < bones; ++b) {
        json += b > 0 ? "," : "";
        json += "{\"name\":\"" + boneName(b) + "\",\"dl\":0,\"frame_data\":[";
        for (int f = 0; f < kFramesPerBone; ++f) {
            json += f > 0 ? "," : "";
            // Here a frame carries its index fi instead of a length: f * 2 runs from 0 to 198,
            // inside the movement's dr of 200.
            json += "{\"x\":" + std::to_string((b + f) % 13) + ",\"y\":" + std::to_string(f % 7) +
                    ",\"kX\":0.5,\"kY\":0.25,\"cX\":1,\"cY\":1,\"z\":" + std::to_string(b) +
                    ",\"dI\":0,\"fi\":" + std::to_string(f * 2) + ",\"twE\":0,\"tweenFrame\":true}";
        }
        json += "]}";
    }
    // Closes, from the inside out, the track list and its movement, the movement list and its
    // animation, then the animation list.
    return json + "]}]}],\"texture_data\":[]}";
}

// Exports are made once per size and kept for the repetitions.
const std::string& exportText(bool xml, int bones) {
    // References to map elements stay valid when other sizes are inserted, so the returned text
    // can be held for a whole run.
    static std::map<std::pair<bool, int>, std::string> s_texts;
    std::string& text = s_texts[{xml, bones}];
    // operator[] has just inserted an empty string for a new key, and a finished export is never
    // empty, so empty means not built yet.
    if (text.empty()) {
        text = xml ? xmlExport(bones) : jsonExport(bones);
    }
    return text;
}

// Shared body of both benchmarks. The text is fetched before the loop, so building it is never
// timed.
void readExport(benchmark::State& state, bool xml) {
    const int bones = static_cast<int>(state.range(0));
    const std::string& text = exportText(xml, bones);
    for (auto _ : state) {
        _DataInfo info;
        info.filename = xml ? "rig.xml" : "rig.ExportJson";
        if (xml) {
            WKDataReaderHelper::addDataFromXmlCache(text.c_str(), &info);
        } else {
            WKDataReaderHelper::addDataFromJsonCache(text.c_str(), &info);
        }
        // The check and the purge are kept off the clock. The check has to come first, since the
        // purge drops the record it looks up.
        state.PauseTiming();
        if (!WKArmatureDataManager::sharedArmatureDataManager()->getAnimationData("rig")) {
            state.SkipWithError("the export was not read");
        }
        // Each iteration registers the same name, "rig", so the manager is emptied for the next
        // read to start from nothing.
        WKArmatureDataManager::purgeArmatureDataManager();
        state.ResumeTiming();
    }
    // With 1000 bones, one iteration counts 1000 * 100 = 100,000 key frames; kIsRate divides the
    // total by the measured time.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * bones * kFramesPerBone,
                                                    benchmark::Counter::kIsRate);
    // Size of one export, not multiplied by the iterations.
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ArmatureReadXml(benchmark::State& state) {
    readExport(state, true);
}
BENCHMARK(BM_ArmatureReadXml)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ArmatureReadJson(benchmark::State& state) {
    readExport(state, false);
}
BENCHMARK(BM_ArmatureReadJson)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
