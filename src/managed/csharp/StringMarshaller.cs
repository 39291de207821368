using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>Turns strings into the forms that native code takes. Both end at the string's first NUL.</summary>
    public struct StringMarshaller
    {
        /// <summary>Gives the string in Windows-1252, with a question mark for each character that this lacks.</summary>
        /// <exception cref="System.ArgumentNullException"><paramref name="managed"/> is null.</exception>
        public static void GetUnManagedString(string managed, out byte[] unmanaged)
        {
            unmanaged = new byte[LengthUpToNul(managed)];
            NativeMethods.ravelin_to_ansi(managed, unmanaged).Check();
        }

        /// <summary>Gives the string's UTF-16 code units.</summary>
        /// <exception cref="System.ArgumentNullException"><paramref name="managed"/> is null.</exception>
        public static void GetUnManagedString(string managed, out char[] unmanaged)
        {
            int length = LengthUpToNul(managed);
            unmanaged = managed.ToCharArray(0, length);
        }

        private static int LengthUpToNul(string managed)
        {
            int nul = NotNull(managed, nameof(managed)).IndexOf('\0');
            return nul < 0 ? managed.Length : nul;
        }
    }
}
