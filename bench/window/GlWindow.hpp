#pragma once

#include "GlDraw.hpp"

#include <GL/freeglut.h>

#include <cstdlib>

// One hidden GLUT window for every benchmark that draws: GLUT may be initialised once per
// process. Without a display there is no window and no renderer.
inline gfx::GlRenderer* benchRenderer() {
    static gfx::GlRenderer* renderer = []() -> gfx::GlRenderer* {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return nullptr;
        static char name[] = "vorn_bench";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
        glutInitWindowSize(640, 480);
        glutCreateWindow("vorn bench");
        glutDisplayFunc([] {});
        glutHideWindow();
        glutMainLoopEvent();
        return new gfx::GlRenderer();
    }();
    return renderer;
}
