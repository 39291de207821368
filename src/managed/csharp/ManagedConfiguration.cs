using System;
using System.Runtime.InteropServices;
using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>
    /// Reads and writes settings. A path is split at its last \, / or dot into a sub key and a name. A failure of the
    /// configuration service is a <see cref="SEHException"/>, except where a text must be found; a null argument is an
    /// <see cref="ArgumentNullException"/>, and a stored number too large for a short an
    /// <see cref="OverflowException"/>.
    /// </summary>
    public sealed class ManagedConfiguration
    {
        private ManagedConfiguration()
        {
        }

        private void __dtor()
        {
            // C# lets no method call the finaliser, which is empty anyway.
            GC.SuppressFinalize(this);
        }

        /// <summary>Does nothing.</summary>
        ~ManagedConfiguration()
        {
        }

        /// <summary>Gives a text setting, or the default and false.</summary>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="SEHException">
        /// The registry file cannot be read or understood, or the value begins with "$path$" and the setting
        /// "SystemPath" cannot be read.
        /// </exception>
        public static bool FindValue(string path, out string value, string defValue)
        {
            NativeText text;
            bool found;
            NativeMethods.ravelin_setting_get_text(Path(path), NotNull(defValue, nameof(defValue)), out text, out found)
                .Check(translate: false);
            value = text.ToString();
            return found;
        }

        /// <summary>Gives a flag, or the default and false.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">The registry file cannot be read or understood.</exception>
        public static bool FindValue(string path, out bool value, bool defValue)
        {
            int number;
            bool found = FindValue(path, out number, defValue ? 1 : 0);
            value = number != 0;
            return found;
        }

        /// <summary>Gives a number, or the default and false.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">The registry file cannot be read or understood.</exception>
        public static unsafe bool FindValue(string path, out int value, int defValue)
        {
            bool found;
            NativeMethods.ravelin_setting_get_number(Path(path), &defValue, out value, out found).Check(translate: false);
            return found;
        }

        /// <summary>Gives a number, or the default and false.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="OverflowException">The stored number needs more than 16 bits.</exception>
        /// <exception cref="SEHException">The registry file cannot be read or understood.</exception>
        public static bool FindValue(string path, out short value, short defValue)
        {
            int number;
            bool found = FindValue(path, out number, defValue);
            value = Convert.ToInt16(number);
            return found;
        }

        /// <summary>Gives a text setting. Unlike its twins, it gives an empty text for any failure.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        public static void MustFindValue(string path, out string value)
        {
            NativeText text;
            bool found;
            Status status = NativeMethods.ravelin_setting_get_text(Path(path), null, out text, out found);
            value = status == Status.Ok ? text.ToString() : "";
        }

        /// <summary>Gives a flag that must exist.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">The value or its key cannot be read.</exception>
        public static void MustFindValue(string path, out bool value)
        {
            int number;
            MustFindValue(path, out number);
            value = number != 0;
        }

        /// <summary>Gives a number that must exist.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">The value or its key cannot be read.</exception>
        public static unsafe void MustFindValue(string path, out int value)
        {
            bool found;
            NativeMethods.ravelin_setting_get_number(Path(path), null, out value, out found).Check(translate: false);
        }

        /// <summary>Gives the low 16 bits of a number that must exist.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">The value or its key cannot be read.</exception>
        public static void MustFindValue(string path, out short value)
        {
            int number;
            MustFindValue(path, out number);
            value = unchecked((short)number);
        }

        /// <summary>Stores a text; false when it cannot be written. At most 511 characters can be read back.</summary>
        /// <exception cref="ArgumentNullException">An argument is null.</exception>
        /// <exception cref="SEHException">
        /// The key is missing and cannot be created, as when the registry file cannot be read, understood or written.
        /// </exception>
        public static bool SetValue(string path, string value)
        {
            bool written;
            NativeMethods.ravelin_setting_set_text(Path(path), NotNull(value, nameof(value)), out written)
                .Check(translate: false);
            return written;
        }

        /// <summary>Stores a flag; false when it cannot be written.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">
        /// The key is missing and cannot be created, as when the registry file cannot be read, understood or written.
        /// </exception>
        public static bool SetValue(string path, bool value) => SetValue(path, value ? 1 : 0);

        /// <summary>Stores a number; false when it cannot be written.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">
        /// The key is missing and cannot be created, as when the registry file cannot be read, understood or written.
        /// </exception>
        public static bool SetValue(string path, int value)
        {
            bool written;
            NativeMethods.ravelin_setting_set_number(Path(path), value, out written).Check(translate: false);
            return written;
        }

        /// <summary>Stores a number; false when it cannot be written.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="SEHException">
        /// The key is missing and cannot be created, as when the registry file cannot be read, understood or written.
        /// </exception>
        public static bool SetValue(string path, short value) => SetValue(path, (int)value);

        private static string Path(string path) => NotNull(path, nameof(path));
    }
}
