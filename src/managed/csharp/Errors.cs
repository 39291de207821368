using System;
using System.Runtime.InteropServices;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    internal enum Status
    {
        Ok,
        RuntimeError,
        OtherError,
    }

    internal static class Errors
    {
        /// <summary>
        /// A native run-time error becomes an ApplicationException, with <paramref name="prefix"/> before its text.
        /// A failed check or cast, and every failure where <paramref name="translate"/> is off, stays a native exception.
        /// </summary>
        internal static void Check(this Status status, bool translate = true, string prefix = "")
        {
            if (status == Status.Ok)
                return;
            NativeText message;
            NativeMethods.ravelin_last_error(out message);
            if (translate && status == Status.RuntimeError)
                throw new ApplicationException(prefix + message.ToString());
            throw new SEHException(message.ToString());
        }

        internal static T NotNull<T>(T argument, string name) where T : class
        {
            if (argument == null)
                throw new ArgumentNullException(name);
            return argument;
        }
    }
}
