/*
 * Declares the GL types, constants and function table that let rendering code call OpenGL without
 * a system header. LoadApi fills an Api from the current context, and the helpers below take that
 * table as their first argument instead of reaching for a global one. Values and signatures here
 * must agree with the GL ABI, as no system header is included to check them against.
 */
#pragma once
// The few OpenGL entry points the renderer uses (OpenGL 3.3 core or OpenGL ES 3.0), loaded from the
// current context through SDL. Declared here rather than taken from system GL headers, so the same
// table serves desktop and ES contexts.

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(_WIN32)
// GL functions on Windows use this calling convention; on 32-bit builds a pointer type without it
// would corrupt the stack.
#define SMOOCH_GLAPI __stdcall
#else
#define SMOOCH_GLAPI
#endif

namespace host::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLintptr = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;

constexpr GLenum kNoError = 0;
constexpr GLenum kVendor = 0x1F00;
constexpr GLenum kRenderer = 0x1F01;
constexpr GLenum kVersion = 0x1F02;
// The two buffer bits are masks and can be combined with | in one Clear or BlitFramebuffer call.
constexpr GLbitfield kColorBufferBit = 0x00004000;
constexpr GLbitfield kDepthBufferBit = 0x00000100;
constexpr GLenum kTriangles = 0x0004;
constexpr GLenum kDepthTest = 0x0B71;
constexpr GLenum kCullFace = 0x0B44;
constexpr GLenum kBlend = 0x0BE2;
constexpr GLenum kFront = 0x0404;
constexpr GLenum kBack = 0x0405;
constexpr GLenum kCw = 0x0900;
constexpr GLenum kCcw = 0x0901;
constexpr GLenum kLequal = 0x0203;
constexpr GLenum kSrcAlpha = 0x0302;
constexpr GLenum kOneMinusSrcAlpha = 0x0303;
constexpr GLenum kOne = 1;
constexpr GLenum kFloat = 0x1406;
constexpr GLenum kUnsignedByte = 0x1401;
constexpr GLenum kUnsignedInt = 0x1405;
constexpr GLenum kArrayBuffer = 0x8892;
constexpr GLenum kElementArrayBuffer = 0x8893;
constexpr GLenum kStaticDraw = 0x88E4;
constexpr GLenum kStreamDraw = 0x88E0;
constexpr GLenum kFragmentShader = 0x8B30;
constexpr GLenum kVertexShader = 0x8B31;
constexpr GLenum kCompileStatus = 0x8B81;
constexpr GLenum kLinkStatus = 0x8B82;
constexpr GLenum kInfoLogLength = 0x8B84;
constexpr GLenum kTexture2D = 0x0DE1;
constexpr GLenum kTexture0 = 0x84C0;
// Texture units are numbered consecutively, so unit n is kTexture0 + n; a sampler uniform takes
// the plain n, not this enum.
constexpr GLenum kTexture1 = 0x84C1;
constexpr GLenum kTextureMagFilter = 0x2800;
constexpr GLenum kTextureMinFilter = 0x2801;
constexpr GLenum kTextureWrapS = 0x2802;
constexpr GLenum kTextureWrapT = 0x2803;
constexpr GLenum kLinear = 0x2601;
// Valid as a minifying filter only, and the texture needs its full mipmap chain to be sampled
// properly.
constexpr GLenum kLinearMipmapLinear = 0x2703;
constexpr GLenum kClampToEdge = 0x812F;
constexpr GLenum kRgba = 0x1908;
// A sized storage format, whereas kRgba describes the channels of pixel data passed in or read
// back.
constexpr GLenum kRgba8 = 0x8058;
constexpr GLenum kDepthComponent24 = 0x81A6;
// Row alignment in bytes, 4 by default: a one-channel image 5 pixels wide is then read as 8 bytes
// per row unless this is set to 1.
constexpr GLenum kUnpackAlignment = 0x0CF5;
constexpr GLenum kPackAlignment = 0x0D05;
constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kColorAttachment0 = 0x8CE0;
constexpr GLenum kDepthAttachment = 0x8D00;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLenum kFramebufferBinding = 0x8CA6;
// Reading and drawing have separate bindings, which a blit needs; binding kFramebuffer sets both.
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kNearest = 0x2600;
constexpr GLenum kMaxSamples = 0x8D57;
constexpr GLenum kSamples = 0x80A9;

// Members have no initialisers, so a default-initialised Api holds garbage until LoadApi runs.
// Each member must be named as its GL function without the "gl", because the loader builds the
// lookup string from it. A new entry needs a line in LoadApi too.
struct Api {
    const GLubyte*(SMOOCH_GLAPI* GetString)(GLenum);
    GLenum(SMOOCH_GLAPI* GetError)();
    void(SMOOCH_GLAPI* GetIntegerv)(GLenum, GLint*);
    void(SMOOCH_GLAPI* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(SMOOCH_GLAPI* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void(SMOOCH_GLAPI* Clear)(GLbitfield);
    void(SMOOCH_GLAPI* Enable)(GLenum);
    void(SMOOCH_GLAPI* Disable)(GLenum);
    // Source and destination factors for colour, then the same pair for alpha.
    void(SMOOCH_GLAPI* BlendFuncSeparate)(GLenum, GLenum, GLenum, GLenum);
    // The mask also governs Clear: with depth writes off, clearing the depth buffer does nothing.
    void(SMOOCH_GLAPI* DepthMask)(GLboolean);
    void(SMOOCH_GLAPI* DepthFunc)(GLenum);
    void(SMOOCH_GLAPI* CullFace)(GLenum);
    void(SMOOCH_GLAPI* FrontFace)(GLenum);
    void(SMOOCH_GLAPI* PixelStorei)(GLenum, GLint);
    // Rows arrive bottom first, so a top-down image needs flipping.
    void(SMOOCH_GLAPI* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void(SMOOCH_GLAPI* Finish)();

    GLuint(SMOOCH_GLAPI* CreateShader)(GLenum);
    void(SMOOCH_GLAPI* ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void(SMOOCH_GLAPI* CompileShader)(GLuint);
    void(SMOOCH_GLAPI* GetShaderiv)(GLuint, GLenum, GLint*);
    void(SMOOCH_GLAPI* GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    void(SMOOCH_GLAPI* DeleteShader)(GLuint);
    GLuint(SMOOCH_GLAPI* CreateProgram)();
    void(SMOOCH_GLAPI* AttachShader)(GLuint, GLuint);
    void(SMOOCH_GLAPI* LinkProgram)(GLuint);
    void(SMOOCH_GLAPI* GetProgramiv)(GLuint, GLenum, GLint*);
    void(SMOOCH_GLAPI* GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    void(SMOOCH_GLAPI* UseProgram)(GLuint);
    void(SMOOCH_GLAPI* DeleteProgram)(GLuint);
    // Gives -1 for a name that is not an active uniform, including one the compiler dropped; the
    // Uniform calls silently ignore that location.
    GLint(SMOOCH_GLAPI* GetUniformLocation)(GLuint, const GLchar*);
    // Goes to the program in use, as do the other Uniform calls. Matrices are column-major unless
    // the GLboolean asks for a transpose.
    void(SMOOCH_GLAPI* UniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*);
    void(SMOOCH_GLAPI* Uniform1f)(GLint, GLfloat);
    void(SMOOCH_GLAPI* Uniform2f)(GLint, GLfloat, GLfloat);
    void(SMOOCH_GLAPI* Uniform3fv)(GLint, GLsizei, const GLfloat*);
    void(SMOOCH_GLAPI* Uniform1i)(GLint, GLint);

    void(SMOOCH_GLAPI* GenBuffers)(GLsizei, GLuint*);
    void(SMOOCH_GLAPI* DeleteBuffers)(GLsizei, const GLuint*);
    void(SMOOCH_GLAPI* BindBuffer)(GLenum, GLuint);
    // Replaces the buffer's whole storage; null data allocates without filling it.
    void(SMOOCH_GLAPI* BufferData)(GLenum, GLsizeiptr, const void*, GLenum);
    void(SMOOCH_GLAPI* GenVertexArrays)(GLsizei, GLuint*);
    void(SMOOCH_GLAPI* DeleteVertexArrays)(GLsizei, const GLuint*);
    void(SMOOCH_GLAPI* BindVertexArray)(GLuint);
    void(SMOOCH_GLAPI* EnableVertexAttribArray)(GLuint);
    // With a buffer bound to kArrayBuffer, the last argument is a byte offset into it, passed as a
    // pointer. That buffer is captured in the bound vertex array at this call, so it must be bound
    // beforehand.
    void(SMOOCH_GLAPI* VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
    // Divisor 0 advances the attribute per vertex, 1 per instance.
    void(SMOOCH_GLAPI* VertexAttribDivisor)(GLuint, GLuint);
    void(SMOOCH_GLAPI* DrawArrays)(GLenum, GLint, GLsizei);
    // The pointer is a byte offset into the bound element buffer. There is no first-instance
    // argument, so starting at a later instance means re-pointing the per-instance attributes.
    void(SMOOCH_GLAPI* DrawElementsInstanced)(GLenum, GLsizei, GLenum, const void*, GLsizei);

    void(SMOOCH_GLAPI* GenTextures)(GLsizei, GLuint*);
    void(SMOOCH_GLAPI* DeleteTextures)(GLsizei, const GLuint*);
    void(SMOOCH_GLAPI* BindTexture)(GLenum, GLuint);
    void(SMOOCH_GLAPI* ActiveTexture)(GLenum);
    void(SMOOCH_GLAPI* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(SMOOCH_GLAPI* TexParameteri)(GLenum, GLenum, GLint);
    // Builds the smaller levels from the base level, so it has to follow the upload.
    void(SMOOCH_GLAPI* GenerateMipmap)(GLenum);

    void(SMOOCH_GLAPI* GenFramebuffers)(GLsizei, GLuint*);
    void(SMOOCH_GLAPI* DeleteFramebuffers)(GLsizei, const GLuint*);
    void(SMOOCH_GLAPI* BindFramebuffer)(GLenum, GLuint);
    void(SMOOCH_GLAPI* FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void(SMOOCH_GLAPI* FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    GLenum(SMOOCH_GLAPI* CheckFramebufferStatus)(GLenum);
    void(SMOOCH_GLAPI* GenRenderbuffers)(GLsizei, GLuint*);
    void(SMOOCH_GLAPI* DeleteRenderbuffers)(GLsizei, const GLuint*);
    void(SMOOCH_GLAPI* BindRenderbuffer)(GLenum, GLuint);
    void(SMOOCH_GLAPI* RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(SMOOCH_GLAPI* RenderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    // Source corners come first, then destination corners. Blitting from a multisampled
    // framebuffer to a single-sampled one resolves the samples; a mask with the depth bit requires
    // kNearest.
    void(SMOOCH_GLAPI* BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
};

// Fills `api` from the current context; false naming the first missing entry point.
bool LoadApi(Api& api, std::string& error);

// Compiles and links one program from shader bodies written for both APIs, each given the first
// lines of the context's kind (`es`). 0 with the compiler's or linker's message in `error`.
GLuint BuildProgram(const Api& api, bool es, const char* vertex, const char* fragment, std::string& error);

// A new renderbuffer of `format`, multisampled when `samples` > 1; left bound.
GLuint MakeRenderbuffer(const Api& api, GLenum format, int samples, int width, int height);

}  // namespace host::gl
