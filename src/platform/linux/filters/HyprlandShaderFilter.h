// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"
#include "platform/linux/filters/FilterProbe.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QVersionNumber>

class DefaultsStore;

// Hyprland's screen shader (decoration:screen_shader) pointed at a grayscale fragment shader
// that the program writes itself, since wlroots has no colour filter of its own. Spoken to
// over Hyprland's request socket as hyprctl does, every request bounded: the option is read
// with getoption and set with keyword, or, where Hyprland reads its configuration as Lua
// (0.55 on, the only form since 0.57), with eval of hl.config. The user's own screen shader is
// kept while the filter is on and given back when it goes off.
class HyprlandShaderFilter final : public DisplayFilterBackend {
public:
    // The longest one request to Hyprland may take, from connecting to its last byte.
    static constexpr std::chrono::milliseconds requestTimeout{1000};

    // The filter when this session runs Hyprland (HYPRLAND_INSTANCE_SIGNATURE) and its
    // request socket answers, else why not.
    static FilterProbe<HyprlandShaderFilter> probe(DefaultsStore &store);
    static std::unique_ptr<HyprlandShaderFilter> create(DefaultsStore &store)
    {
        return probe(store).filter;
    }

    QString name() const override { return QStringLiteral("Hyprland"); }
    void setEnabled(bool enabled) override;
    bool isEnabled() override;

    // The program's shader file, the only path it ever hands to Hyprland as its shader.
    QString shaderPath() const { return m_shader; }
    // The screen shader a getoption reply names, in Hyprland's JSON or text form; empty for
    // none; nothing when the reply is no such answer.
    static std::optional<QString> screenShaderOfReply(const QByteArray &reply);
    // The version a "j/version" reply names, if any.
    static std::optional<QVersionNumber> versionOfReply(const QByteArray &reply);
    // Store key of the user's own screen shader while the filter is on.
    static QString savedSettingsKey() { return QStringLiteral("hyprlandScreenShaderSavedData"); }

private:
    HyprlandShaderFilter(DefaultsStore &store, QString socketPath, QString shaderPath);
    std::optional<QByteArray> request(const QByteArray &command) const;
    std::optional<QString> currentShader() const;
    bool setShader(const QString &path);
    QByteArray shaderSource() const;
    bool writeShaderFile() const;
    bool keepUserShaderOnce();
    void restoreUserShader();

    DefaultsStore &m_store;
    QString m_socketPath;
    QString m_shader;
    std::optional<QVersionNumber> m_version;
    // Hyprland refused the keyword for its Lua configuration; eval from then on.
    bool m_speaksLua = false;
};
