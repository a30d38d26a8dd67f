// Small stand-ins for the station link's subclasses of the protocol core, and hex helpers for
// frames written out by hand from the wire format.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Boarddata.h"
#include "Ringbuf.h"

using Bytes = std::vector<unsigned char>;

// Names the instances of a table-driven test after the `name` of their case.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

// "7F AA 5A" -> {0x7F, 0xAA, 0x5A}; blanks are ignored.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        }
        if (digits.size() == 2) {
            bytes.push_back(static_cast<unsigned char>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return bytes;
}

// `count` copies of the byte written as two hex digits.
inline std::string HexRun(std::string_view byte, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += ' ';
        text += byte;
    }
    return text + ' ';
}

inline std::string ToHex(const unsigned char* bytes, int count) {
    std::string text;
    char digits[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

inline std::string ToHex(const Bytes& bytes) {
    return ToHex(bytes.data(), static_cast<int>(bytes.size()));
}

// A board data that records its hooks, messages and send requests in one event list, in the
// order they happen.
class RecordingBoard : public csBoardData {
  public:
    explicit RecordingBoard(csRingBuffer* ring = nullptr,
                            const LinkVariant& variant = LinkVariant{})
        : csBoardData(ring, variant) {}

    void OnPortStatus(PORTSCRINFO* info) override {
        Events.push_back(info == &PortScrInfo ? "OnPortStatus" : "OnPortStatus(other)");
    }
    void OnBoardConfig(BOARDSETINFO* config) override {
        Events.push_back(config == &BoardConfig ? "OnBoardConfig" : "OnBoardConfig(other)");
    }
    void ShowMsg(const AnsiString& text) override { Events.push_back("msg " + text); }
    int SendBoardSetting(int group, const int* modes, int disc0, int disc1) override {
        char text[80];
        std::snprintf(text, sizeof text, "SendBoardSetting %d %X %X %X %X", group, modes[0],
                      modes[1], disc0, disc1);
        Events.push_back(text);
        return BoardSettingResult;
    }
    int SendFactorySetting() override {
        Events.push_back("SendFactorySetting");
        return 1;
    }

    std::vector<std::string> Events;
    int BoardSettingResult = 1;
};

// A ring that runs the board data's parser after every append, as the station link's does.
class ParsingRing : public csRingBuffer {
  public:
    void OnDataIn(int) override {
        if (Board != nullptr) {
            Board->ReceiveData();
        }
    }
    int Append(const Bytes& bytes) { return Write(bytes.data(), static_cast<int>(bytes.size())); }

    csBoardData* Board = nullptr;
};
