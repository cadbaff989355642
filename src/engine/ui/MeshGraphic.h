#pragma once
// A graphic drawn from its own triangles (vertices in the node's local space, three indices a
// triangle), in its colour. Subclasses fill the mesh in populateMesh. A hole (a rectangle in
// local space) lets touches pass through to what lies below, so a dimming mask can keep one
// area of the screen usable.

#include <optional>
#include <vector>

#include "engine/ui/Graphic.h"

namespace eng {

template <class T>
class Fields;

class MeshGraphic : public Graphic {
public:
    static void describe(Fields<MeshGraphic>& f);
    struct MeshVertex {
        Vec2 position;                 // node-local
        Color color = Color::white();  // multiplied with the graphic's colour
    };

    // Replaces the mesh used when populateMesh is not overridden.
    void setMesh(std::vector<MeshVertex> vertices, std::vector<int> triangles);
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    // Touches inside `hole` (node-local) are not taken by this graphic.
    void setHole(const Rect& hole) { hole_ = hole; }
    void clearHole() { hole_.reset(); }
    const std::optional<Rect>& hole() const { return hole_; }

    // Without a mesh (no triangles) the whole rect is drawn as a quad.
    virtual void populateMesh(std::vector<MeshVertex>& vertices, std::vector<int>& triangles);

    void draw(DrawContext& ctx) override;
    bool raycastLocal(Vec2 local) const override;
    std::string typeName() const override { return "MeshGraphic"; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<int> triangles_;
    std::optional<Rect> hole_;
    std::vector<MeshVertex> scratchV_;
    std::vector<int> scratchT_;
    std::vector<gfx::Vertex> out_;
};

}  // namespace eng
