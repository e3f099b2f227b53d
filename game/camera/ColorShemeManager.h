#pragma once

#include "platform/engine/Component.h"

#include <memory>
#include <vector>

namespace Platform {
class Material;
}

namespace Velomire {

class ColorSheme;

/// Tints each level: on every reset it picks a scheme from the level number and writes its
/// colours into the two shared road materials, the shared sky gradient material and the scene's
/// fog colour (the scene's RenderSettings). Levels share a scheme in groups of three, counted so
/// that the first scheme covers levels 1 and 2 only, and the list wraps around.
class ColorShemeManager : public Platform::Component {
public:
    /// First road material ("_Color"), shared by every road block.
    std::shared_ptr<Platform::Material> road01;
    /// Second road material ("_Color").
    std::shared_ptr<Platform::Material> road02;
    /// Sky gradient material ("_ColorTop", "_ColorBot").
    std::shared_ptr<Platform::Material> gradient;
    /// The schemes in order; the assets must outlive the component. Must hold at least one.
    std::vector<const ColorSheme*> shemes;

    /// Property id of "_Color".
    static const int ColorID;
    /// Property id of "_ColorTop".
    static const int TopColorID;
    /// Property id of "_ColorBot".
    static const int BottomColorID;

    /// Index into a list of `count` schemes for 1-based `level`: (level div 3) mod count; 0 for an
    /// empty list.
    static int ShemeIndex(int level, int count);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnReset();
    void SetColorSheme(const ColorSheme& sheme);
};

}  // namespace Velomire
