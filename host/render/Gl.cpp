#include "host/render/Gl.h"

#include <SDL.h>

namespace host::gl {

namespace {

template <typename F>
bool Load(F& slot, const char* name, std::string& error) {
    slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    if (!slot && error.empty()) error = std::string("OpenGL entry point ") + name + " is missing";
    return slot != nullptr;
}

}  // namespace

bool LoadApi(Api& api, std::string& error) {
    error.clear();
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
