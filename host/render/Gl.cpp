/*
 * Fills the table of GL function pointers and, through that table, builds shader programs and
 * renderbuffers. LoadApi has to succeed with a context current before the other two run, since
 * they call the pointers unchecked. Program failures come back as 0 with a message, and the GL
 * objects made on the way are deleted first.
 */
#include "host/render/Gl.h"

#include <SDL.h>

namespace host::gl {

namespace {

// F is deduced from the slot, so the cast takes on each member's exact signature. The message is
// written while `error` is still empty, which keeps the first missing name when several fail.
template <typename F>
bool Load(F& slot, const char* name, std::string& error) {
    slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    if (!slot && error.empty()) error = std::string("OpenGL entry point ") + name + " is missing";
    return slot != nullptr;
}

// The same shader bodies serve both APIs; only the first lines differ.
constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL wants the #version line first, so the header must precede the body. ES fragment shaders
// have no default precision for float, hence the extra line.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

GLuint Compile(const Api& gl, bool es, GLenum kind, const char* body, std::string& error) {
    const GLuint shader = gl.CreateShader(kind);
    const char* sources[2] = {es ? kEsHeader : kDesktopHeader, body};
    // Null lengths tell GL that both strings are null-terminated.
    gl.ShaderSource(shader, 2, sources, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, kCompileStatus, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log is read before the shader is deleted, because the deletion discards it.
        gl.GetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint MakeRenderbuffer(const Api& gl, GLenum format, int samples, int width, int height) {
    GLuint rb = 0;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(kRenderbuffer, rb);
    // Sample counts of 0 and 1 both take the plain path.
    if (samples > 1) gl.RenderbufferStorageMultisample(kRenderbuffer, samples, format, width, height);
    else gl.RenderbufferStorage(kRenderbuffer, format, width, height);
    return rb;
}

GLuint BuildProgram(const Api& gl, bool es, const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(gl, es, kVertexShader, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(gl, es, kFragmentShader, fragment, error);
    if (!fs) {
        // The vertex shader compiled already, so it is released here or it would leak.
        gl.DeleteShader(vs);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // Attached shaders are merely flagged by this and go away with the program, so deleting the
    // program later frees everything, whether or not linking worked.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, kLinkStatus, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Clearing first matters twice: Load records a name only into an empty string, and the result is
// read from that same string.
bool LoadApi(Api& api, std::string& error) {
    error.clear();
// The member name is also the GL name, so SMOOCH_GL(Clear) fills api.Clear from "glClear". Loading
// carries on after a miss, leaving that slot null.
#define SMOOCH_GL(member) Load(api.member, "gl" #member, error)
    SMOOCH_GL(GetString);
    SMOOCH_GL(GetError);
    SMOOCH_GL(GetIntegerv);
    SMOOCH_GL(Viewport);
    SMOOCH_GL(ClearColor);
    SMOOCH_GL(Clear);
    SMOOCH_GL(Enable);
    SMOOCH_GL(Disable);
    SMOOCH_GL(BlendFuncSeparate);
    SMOOCH_GL(DepthMask);
    SMOOCH_GL(DepthFunc);
    SMOOCH_GL(CullFace);
    SMOOCH_GL(FrontFace);
    SMOOCH_GL(PixelStorei);
    SMOOCH_GL(ReadPixels);
    SMOOCH_GL(Finish);
    SMOOCH_GL(CreateShader);
    SMOOCH_GL(ShaderSource);
    SMOOCH_GL(CompileShader);
    SMOOCH_GL(GetShaderiv);
    SMOOCH_GL(GetShaderInfoLog);
    SMOOCH_GL(DeleteShader);
    SMOOCH_GL(CreateProgram);
    SMOOCH_GL(AttachShader);
    SMOOCH_GL(LinkProgram);
    SMOOCH_GL(GetProgramiv);
    SMOOCH_GL(GetProgramInfoLog);
    SMOOCH_GL(UseProgram);
    SMOOCH_GL(DeleteProgram);
    SMOOCH_GL(GetUniformLocation);
    SMOOCH_GL(UniformMatrix4fv);
    SMOOCH_GL(Uniform1f);
    SMOOCH_GL(Uniform2f);
    SMOOCH_GL(Uniform3fv);
    SMOOCH_GL(Uniform1i);
    SMOOCH_GL(GenBuffers);
    SMOOCH_GL(DeleteBuffers);
    SMOOCH_GL(BindBuffer);
    SMOOCH_GL(BufferData);
    SMOOCH_GL(GenVertexArrays);
    SMOOCH_GL(DeleteVertexArrays);
    SMOOCH_GL(BindVertexArray);
    SMOOCH_GL(EnableVertexAttribArray);
    SMOOCH_GL(VertexAttribPointer);
    SMOOCH_GL(VertexAttribDivisor);
    SMOOCH_GL(DrawArrays);
    SMOOCH_GL(DrawElementsInstanced);
    SMOOCH_GL(GenTextures);
    SMOOCH_GL(DeleteTextures);
    SMOOCH_GL(BindTexture);
    SMOOCH_GL(ActiveTexture);
    SMOOCH_GL(TexImage2D);
    SMOOCH_GL(TexParameteri);
    SMOOCH_GL(GenerateMipmap);
    SMOOCH_GL(GenFramebuffers);
    SMOOCH_GL(DeleteFramebuffers);
    SMOOCH_GL(BindFramebuffer);
    SMOOCH_GL(FramebufferRenderbuffer);
    SMOOCH_GL(FramebufferTexture2D);
    SMOOCH_GL(CheckFramebufferStatus);
    SMOOCH_GL(GenRenderbuffers);
    SMOOCH_GL(DeleteRenderbuffers);
    SMOOCH_GL(BindRenderbuffer);
    SMOOCH_GL(RenderbufferStorage);
    SMOOCH_GL(RenderbufferStorageMultisample);
    SMOOCH_GL(BlitFramebuffer);
#undef SMOOCH_GL
    return error.empty();
}

}  // namespace host::gl
