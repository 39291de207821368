using System;
using System.Runtime.InteropServices;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>An opaque share in an object of the native library.</summary>
    public sealed class NativeHandle : SafeHandle
    {
        // Made by the runtime when a native call gives a handle.
        private NativeHandle() : base(IntPtr.Zero, true)
        {
        }

        /// <summary>Whether the handle holds nothing.</summary>
        public override bool IsInvalid => handle == IntPtr.Zero;

        /// <summary>Gives the share up.</summary>
        protected override bool ReleaseHandle()
        {
            NativeMethods.ravelin_release(handle);
            return true;
        }
    }
}
