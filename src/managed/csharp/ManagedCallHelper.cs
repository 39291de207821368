using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>
    /// Reads and writes request and response documents. In a path, \ and / both separate, and every character must be
    /// in Windows-1252. Failures throw <see cref="System.ApplicationException"/>.
    /// </summary>
    public sealed class ManagedCallHelper
    {
        private ManagedCallHelper()
        {
        }

        /// <summary>Reads an XML document, whether it is plain, compressed or encrypted.</summary>
        public static ManagedMetaObject ReadFile(string path)
        {
            NativeHandle tree;
            NativeMethods.ravelin_read_file(NotNull(path, nameof(path)), path.Length, out tree).Check();
            return new ManagedMetaObject(tree);
        }

        /// <summary>
        /// Writes a document, making its folder if need be. It is compressed and encrypted as the settings under
        /// "ExternalCalls" say, and appears whole or not at all. Every value becomes text, and numbers lose their
        /// fractions.
        /// </summary>
        public static void WriteFile(string path, ManagedMetaObject mo)
        {
            NativeHandle tree = NotNull(mo, nameof(mo)).UnmanagedMetaObject();
            NativeMethods.ravelin_write_file(NotNull(path, nameof(path)), path.Length, tree).Check();
        }
    }
}
